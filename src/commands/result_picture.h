#pragma once
#include <cstdio>
#include <filesystem>

#include "design/design_kind.h"
#include "design/design_record.h"

namespace qn {

// Writes the result screen of a computed design, as it waits for Enter, into
// `file` as a PNG: the schematic and parts list drawn by the interactive
// program's own stages. `name` is for the messages. Throws
// std::runtime_error when it cannot be written.
void write_result_picture(const DesignRecord& record, std::FILE* file, const std::filesystem::path& name);

}  // namespace qn
