#include "base/staged_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace qn {
namespace {

// Where a directory does not say how long its names may be.
constexpr long usual_name_max = 255;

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

}  // namespace

std::string temporary_name_for(const std::string& final_name, long name_max, const std::string& random_part) {
  const std::string suffix = "." + random_part + ".tmp";
  const std::size_t fixed = 1 + suffix.size();
  std::size_t kept = name_max > static_cast<long>(fixed) ? static_cast<std::size_t>(name_max) - fixed : 0;
  if (kept >= final_name.size()) {
    kept = final_name.size();
  } else {
    // Back to the first byte of a character cut in two, and before it.
    while (kept > 0 && (static_cast<unsigned char>(final_name[kept]) & 0xC0) == 0x80) --kept;
  }
  return "." + final_name.substr(0, kept) + suffix;
}

StagedFile::StagedFile(const std::filesystem::path& path, const OutputTarget& target) : path_(path), target_(target) {
  try {
    open_destination();
  } catch (...) {
    // No destructor runs for a constructor that throws.
    if (file_) std::fclose(file_);
    file_ = nullptr;
    discard();
    if (directory_fd_ >= 0) ::close(directory_fd_);
    throw;
  }
}

void StagedFile::open_destination() {
  if (streamed()) {
    const int fd = ::open(target_.name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fail(errno);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      const int error = errno;
      ::close(fd);
      fail(error);
    }
    return;
  }
  const std::filesystem::path directory = target_.name.has_parent_path() ? target_.name.parent_path() : ".";
  directory_fd_ = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd_ < 0) fail(errno);
  long name_max = ::fpathconf(directory_fd_, _PC_NAME_MAX);
  if (name_max <= 0) name_max = usual_name_max;
  const std::string final_name = target_.name.filename().string();
  int fd = -1;
  {
    EndingSignalsHeld held;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      std::string name = temporary_name_for(final_name, name_max, random_part());
      fd = ::openat(directory_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
      if (fd >= 0) {
        temporary_name_ = std::move(name);
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
          const int error = errno;
          ::close(fd);
          fail(error);
        }
        cleanup_.emplace(directory_fd_, temporary_name_);
      } else if (errno != EEXIST) {
        fail(errno);
      }
    }
  }
  if (fd < 0) fail(EEXIST);
}

StagedFile::~StagedFile() {
  if (file_) std::fclose(file_);
  discard();
  if (directory_fd_ >= 0) ::close(directory_fd_);
}

void StagedFile::fail(int error) const {
  throw std::runtime_error("cannot write " + path_.string() + ": " + std::strerror(error));
}

void StagedFile::discard() {
  if (temporary_name_.empty()) return;
  EndingSignalsHeld held;
  ::unlinkat(directory_fd_, temporary_name_.c_str(), 0);
  temporary_name_.clear();
  if (cleanup_) cleanup_->let_go();
}

void StagedFile::finish() {
  if (!file_) return;
  int error = 0;
  errno = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_)) error = errno != 0 ? errno : EIO;
  // A file that replaces one is on the disk before its name moves, so that a
  // crash leaves the old file or the new one, never an empty one. A new file
  // has nothing to lose and is not waited for: the pictures stay quick.
  errno = 0;
  if (error == 0 && replaces_a_file() && ::fsync(::fileno(file_)) != 0) error = errno;
  errno = 0;
  if (std::fclose(file_) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (error != 0) fail(error);
  finished_ = true;
}

void StagedFile::commit() {
  if (!finished_) throw std::logic_error("a staged file is committed before it is finished");
  if (streamed()) return;
  EndingSignalsHeld held;
  const std::string final_name = target_.name.filename().string();
  if (::renameat(directory_fd_, temporary_name_.c_str(), directory_fd_, final_name.c_str()) != 0) fail(errno);
  temporary_name_.clear();
  if (cleanup_) cleanup_->let_go();
  // The new name itself, once the directory is on the disk; a failure here
  // leaves a complete file under its name, so it is not an error.
  if (replaces_a_file()) ::fsync(directory_fd_);
}

}  // namespace qn
