#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "base/output_target.h"

namespace qn {

// Writes a file whole or not at all: the content goes into a new temporary
// file beside the file it ends as, which is renamed into place once complete
// (see StagedFile; a SIGINT, SIGTERM or SIGHUP meanwhile leaves no temporary).
// A name the user gave (LinkAtName::followed) is followed through its links:
// the file a link leads to is replaced in its own directory and the link
// stays; a pipe, terminal or other character device there is written straight
// through. A name of the program's own (LinkAtName::replaced) has a link
// planted there replaced, its target left alone, and a device, FIFO or socket
// refused. Throws std::runtime_error "cannot write PATH: why", leaving nothing
// behind.
void write_file_atomically(const std::filesystem::path& path, std::string_view content,
                           LinkAtName links = LinkAtName::followed);

// The same for content that a writer puts into the open file it is given; the
// writer neither closes it nor opens anything by name. Write errors left in
// the stream are found here; a writer may also throw.
void write_file_atomically(const std::filesystem::path& path, const std::function<void(std::FILE*)>& write,
                           LinkAtName links = LinkAtName::followed);

// One of several outputs written together.
struct OutputFile {
  std::filesystem::path path;
  std::function<void(std::FILE*)> write;

  // An output whose content is ready, kept by reference until written.
  static OutputFile holding(const std::filesystem::path& path, std::string_view content);
};

// Writes several outputs, each as write_file_atomically does, so that one
// failing leaves the others as they were: every file is made whole beside its
// name first, then the pipes and devices are written, and only when all are
// complete do the files take their names. Only a rename failing (which a
// directory that took a new file does not do but under a rare race) can leave
// the outputs before it in place; what went into a pipe or device cannot be
// taken back. Every name is followed through its links.
void write_files_together(const std::vector<OutputFile>& outputs);

}  // namespace qn
