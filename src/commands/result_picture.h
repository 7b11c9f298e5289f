#pragma once
#include <filesystem>

#include "design/design_kind.h"
#include "design/design_record.h"

namespace qn {

// Writes the result screen of a computed design, as it waits for Enter, to
// `path` as a PNG: the schematic and parts list drawn by the interactive
// program's own stages. Throws std::runtime_error when it cannot be written.
void write_result_picture(DesignKind kind, const DesignRecord& record, const std::filesystem::path& path);

}  // namespace qn
