#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace qn {

// The standard potentiometer table shipped beside the program: installed,
// <prefix>/share/quarnelis/POTARRAY.DAT for <prefix>/bin/quarnelis; in the
// build tree, data/POTARRAY.DAT beside the program. None when neither is there.
std::optional<std::filesystem::path> standard_table_beside(const std::filesystem::path& program);

// The running program's own file.
std::optional<std::filesystem::path> running_program();

// A new user's drive C: is the default one, which does not exist yet: made
// here with KALDORIN\POTARRAY.DAT a copy of the standard table, so that the
// adjustable design works from the first run. Returns the line to say once,
// or nothing when drive C: was already there (or `table` is none, or the
// copy cannot be made: the design then says "Path not found" as ever).
std::optional<std::string> make_default_drive_c(const std::filesystem::path& drive_c,
                                                const std::optional<std::filesystem::path>& table);

}  // namespace qn
