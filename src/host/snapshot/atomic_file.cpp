#include "host/snapshot/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qn {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int error) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

std::string random_part() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    // Without the kernel's randomness the name is still unlikely to be guessed
    // ahead, and O_EXCL below keeps a planted one from being used either way.
    static std::uint64_t counter = 0;
    bits = (static_cast<std::uint64_t>(::getpid()) << 32) ^ static_cast<std::uint64_t>(::time(nullptr)) ^
           (++counter * 0x9e3779b97f4a7c15ull);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// A new, empty file beside `path`, made by this call and no one else.
struct Temporary {
  int fd = -1;
  std::filesystem::path path;
};

Temporary create_temporary_beside(const std::filesystem::path& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    Temporary temporary;
    temporary.path = path.parent_path() / ("." + path.filename().string() + "." + random_part() + ".tmp");
    temporary.fd = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          0644);
    if (temporary.fd >= 0) return temporary;
    if (errno != EEXIST) fail("cannot write", path, errno);
  }
  fail("cannot write", path, EEXIST);
}

// Renaming over a device or a FIFO would replace it; that is never what is meant.
void refuse_special_target(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return;
  if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) return;
  if (S_ISDIR(status.st_mode)) fail("cannot write", path, EISDIR);
  throw std::runtime_error("cannot write " + path.string() + ": it is not a regular file");
}

}  // namespace

void write_file_atomically(const std::filesystem::path& path, const std::function<void(std::FILE*)>& write) {
  refuse_special_target(path);
  Temporary temporary = create_temporary_beside(path);
  std::FILE* file = ::fdopen(temporary.fd, "wb");
  if (!file) {
    const int error = errno;
    ::close(temporary.fd);
    ::unlink(temporary.path.c_str());
    fail("cannot write", path, error);
  }
  const auto discard = [&] { ::unlink(temporary.path.c_str()); };
  try {
    write(file);
  } catch (...) {
    std::fclose(file);
    discard();
    throw;
  }
  // A full disk may only show when the last buffer goes out.
  int error = 0;
  errno = 0;
  if (std::fflush(file) != 0 || std::ferror(file)) error = errno != 0 ? errno : EIO;
  errno = 0;
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error != 0) {
    discard();
    fail("cannot write", path, error);
  }
  if (::rename(temporary.path.c_str(), path.c_str()) != 0) {
    error = errno;
    discard();
    fail("cannot write", path, error);
  }
}

void write_file_atomically(const std::filesystem::path& path, std::string_view content) {
  write_file_atomically(path, [&](std::FILE* file) {
    if (!content.empty()) std::fwrite(content.data(), 1, content.size(), file);
  });
}

}  // namespace qn
