#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

namespace qn {

// Writes a file whole or not at all: the content goes into a new temporary
// file beside it, created exclusively under a name with a random part (so a
// link or a file planted there is never followed or reused), which is renamed
// into place once complete. A symbolic link at `path` itself is replaced, its
// target left alone; a device, FIFO or socket there is refused. Throws
// std::runtime_error with a readable message on failure, leaving nothing behind.
void write_file_atomically(const std::filesystem::path& path, std::string_view content);

// The same for content that a writer puts into the open temporary file it is
// given; the writer neither closes it nor opens anything by name. Write errors
// left in the stream are found here; a writer may also throw.
void write_file_atomically(const std::filesystem::path& path, const std::function<void(std::FILE*)>& write);

}  // namespace qn
