#pragma once
#include <filesystem>

#include "design/design_record.h"
#include "screen/screen.h"

namespace qn {

// What every stage works on: the console, the one design record, and where
// the DOS drive C: lies on this machine.
struct DesignContext {
  Screen& screen;
  DesignRecord& record;
  std::filesystem::path drive_c;
};

}  // namespace qn
