#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace qn {

// What a name means to a file about to be written.
enum class LinkAtName {
  // A name the user gave: a symbolic link there is followed, as a shell's `>`
  // follows it, and the file it leads to is written; the link stays a link.
  followed,
  // A name of the program's own in a directory it writes into: whatever link
  // was planted there is replaced by the file, and nothing it names is touched.
  replaced,
};

// Where the content of a write ends up.
struct OutputTarget {
  enum class Kind {
    new_file,  // nothing is there yet: a file is made under `name`
    file,      // a regular file, replaced whole under `name`
    stream,    // a pipe, a terminal or another character device: written straight through, never replaced
  };
  Kind kind = Kind::new_file;
  // new_file and file: the name the content ends under, past every link, in a
  // directory named without links. stream: the name as given, opened as it is.
  std::filesystem::path name;
  bool exists = false;  // and then device and inode say which object it is
  dev_t device = 0;
  ino_t inode = 0;
  bool null_device = false;  // /dev/null, which any number of writers may share
};

struct ResolvedOutput {
  OutputTarget target;
  std::string problem;  // empty when `target` holds; else why nothing can be written there
};

// Follows `path` to what a write would change, without changing anything.
// Refuses a directory, and a socket or block device (a FIFO or device is
// refused too when links are replaced).
ResolvedOutput resolve_output_target(const std::filesystem::path& path, LinkAtName links = LinkAtName::followed);

// Whether a write to `target` can succeed as far as can be told before
// writing: the directory it goes into takes a new file, or the stream opens
// for writing. Empty when it can, else the reason.
std::string output_target_problem(const OutputTarget& target);

// Whether two writes would land on one object, so that the second would
// undo the first: the same file, by any of its names or links, or the same
// pipe or device (the null device excepted).
bool same_output(const OutputTarget& first, const OutputTarget& second);

// The object an open descriptor writes to, such as standard output's, to
// compare with same_output; `exists` is false when the descriptor is closed.
OutputTarget target_of_descriptor(int fd);

}  // namespace qn
