#pragma once
#include "design/design_kind.h"
#include "design/design_record.h"
#include "host/screen_picture.h"

namespace qn {

// The result screen of a computed design as it waits for Enter: the schematic
// and parts list drawn by the interactive program's own stages.
Picture result_picture(DesignKind kind, const DesignRecord& record);

}  // namespace qn
