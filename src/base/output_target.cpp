#include "base/output_target.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace qn {
namespace {

namespace fs = std::filesystem;

// Links are followed no further than the kernel follows them.
constexpr int most_link_hops = 40;

ResolvedOutput refused(std::string problem) { return {{}, std::move(problem)}; }

ResolvedOutput existing(OutputTarget::Kind kind, fs::path name, const struct stat& status) {
  OutputTarget target;
  target.kind = kind;
  target.name = std::move(name);
  target.exists = true;
  target.device = status.st_dev;
  target.inode = status.st_ino;
  target.null_device = S_ISCHR(status.st_mode) && ::major(status.st_rdev) == 1 && ::minor(status.st_rdev) == 3;
  return {target, {}};
}

std::string kind_refused(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISSOCK(mode)) return "it is a socket, not a file, a pipe or a terminal";
  if (S_ISBLK(mode)) return "it is a block device, which is never written over";
  return "it is not a regular file";
}

std::optional<fs::path> real_name(const fs::path& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return fs::path(resolved.get());
}

fs::path directory_of(const fs::path& name) { return name.has_parent_path() ? name.parent_path() : fs::path("."); }

bool names_a_directory(const fs::path& name) {
  const fs::path last = name.filename();
  return last.empty() || last == "." || last == "..";
}

// Nothing is at `path`, or a chain of links ends at nothing: the file is made
// where the last link points, as a shell's `>` would make it.
ResolvedOutput new_file_at_end_of_links(const fs::path& path) {
  fs::path name = path;
  for (int hops = 0;; ++hops) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return refused(std::strerror(errno));
      break;
    }
    if (!S_ISLNK(status.st_mode)) break;  // made meanwhile: the rename replaces it as it would any file
    if (hops == most_link_hops) return refused(std::strerror(ELOOP));
    std::error_code failure;
    const fs::path points_to = fs::read_symlink(name, failure);
    if (failure) return refused(failure.message());
    name = points_to.is_absolute() ? points_to : directory_of(name) / points_to;
  }
  if (names_a_directory(name)) return refused("it names a directory");
  const fs::path directory = directory_of(name);
  const auto real_directory = real_name(directory);
  if (!real_directory) {
    if (errno == ENOENT || errno == ENOTDIR) return refused("the directory " + directory.string() + " does not exist");
    return refused("the directory " + directory.string() + ": " + std::strerror(errno));
  }
  OutputTarget target;
  target.kind = OutputTarget::Kind::new_file;
  // Named without links, so that two names of one new file compare equal.
  target.name = *real_directory / name.filename();
  return {target, {}};
}

ResolvedOutput followed(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return new_file_at_end_of_links(path);
    return refused(std::strerror(errno));
  }
  if (S_ISREG(status.st_mode)) {
    // The file is replaced in its own directory, so a link to it stays a link to it.
    const auto name = real_name(path);
    if (!name) return refused(std::strerror(errno));
    return existing(OutputTarget::Kind::file, *name, status);
  }
  if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
    // Opened by the name given: /proc/self/fd/1 and its like lead nowhere else.
    return existing(OutputTarget::Kind::stream, path, status);
  }
  return refused(kind_refused(status.st_mode));
}

ResolvedOutput replaced(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return refused(std::strerror(errno));
    if (names_a_directory(path)) return refused("it names a directory");
    OutputTarget target;
    target.name = path;
    return {target, {}};
  }
  // Renaming over a device or a FIFO would replace it; that is never what is meant.
  if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) return refused(kind_refused(status.st_mode));
  return existing(OutputTarget::Kind::file, path, status);
}

}  // namespace

ResolvedOutput resolve_output_target(const fs::path& path, LinkAtName links) {
  if (path.empty()) return refused("an empty file name");
  return links == LinkAtName::followed ? followed(path) : replaced(path);
}

std::string output_target_problem(const OutputTarget& target) {
  if (target.kind == OutputTarget::Kind::stream) {
    if (::faccessat(AT_FDCWD, target.name.c_str(), W_OK, AT_EACCESS) != 0) {
      return std::string("it cannot be written: ") + std::strerror(errno);
    }
    return {};
  }
  const fs::path directory = directory_of(target.name);
  std::error_code failure;
  if (!fs::is_directory(directory, failure)) return "the directory " + directory.string() + " does not exist";
  // Making a file there is the only test that holds for every user and file
  // system. An unnamed one needs no name and no removal, and so costs a third;
  // where the file system cannot make one, a named one is made and removed.
  const int unnamed = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    ::close(unnamed);
    return {};
  }
  if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC || errno == EDQUOT) {
    return "the directory " + directory.string() + " cannot be written";
  }
  std::string probe = (directory / ".quarnelis-probe-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return "the directory " + directory.string() + " cannot be written";
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

bool same_output(const OutputTarget& first, const OutputTarget& second) {
  if (first.exists != second.exists) return false;
  if (!first.exists) return first.name == second.name;
  if (first.null_device && second.null_device) return false;
  return first.device == second.device && first.inode == second.inode;
}

OutputTarget target_of_descriptor(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return {};
  return existing(S_ISREG(status.st_mode) ? OutputTarget::Kind::file : OutputTarget::Kind::stream, {}, status).target;
}

}  // namespace qn
