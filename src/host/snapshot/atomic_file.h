#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

namespace qn {

// Writes a file whole or not at all: the content goes into a temporary file
// beside it, which is renamed into place once complete. Throws
// std::runtime_error with a readable message on failure.
void write_file_atomically(const std::filesystem::path& path, std::string_view content);

// The same for content that a writer puts into a file it is given the path of.
void write_file_atomically(const std::filesystem::path& path,
                           const std::function<void(const std::filesystem::path&)>& write);

}  // namespace qn
