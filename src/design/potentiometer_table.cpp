#include "design/potentiometer_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "design/nearest_single.h"

namespace qn {
namespace {

constexpr std::size_t record_size = 8;
constexpr std::size_t chunk_size = 64 * 1024;

TableSearch unreadable(std::string problem) {
  TableSearch search;
  search.outcome = TableSearch::Outcome::unreadable;
  search.problem = std::move(problem);
  return search;
}

TableSearch system_failure(int error) { return unreadable(std::strerror(error)); }

// Only a regular file has an end; anything else could block or never end.
std::string kind_problem(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return {};
  if (S_ISDIR(status.st_mode)) return "it is a directory";
  return "it is not a regular file";
}

double decode_record(const unsigned char* bytes) {
  std::uint64_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, bytes, record_size);
  } else {
    for (std::size_t i = record_size; i-- > 0;) bits = (bits << 8) | bytes[i];
  }
  return std::bit_cast<double>(bits);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

constexpr int open_flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The table opened for reading; a missing one is first created empty with
// mode 0644 (less the umask). O_EXCL keeps the create from following a
// symbolic link or taking over a file made meanwhile.
int open_table(const std::filesystem::path& path, bool create) {
  if (create) {
    const int fd = ::open(path.c_str(), open_flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return ::open(path.c_str(), open_flags);
}

}  // namespace

TableSearch search_open_table(int descriptor, float r2_exact) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return system_failure(errno);
  if (std::string problem = kind_problem(status); !problem.empty()) return unreadable(std::move(problem));

  TableSearch search;
  const auto stops_at = [&](double value) {
    const float single = nearest_single(value);
    if (!(single > r2_exact)) return false;
    search.outcome = TableSearch::Outcome::found;
    search.value = single;
    return true;
  };

  std::vector<unsigned char> buffer(chunk_size);
  std::size_t held = 0;  // bytes of a record not yet complete at the front of the buffer
  auto remaining = static_cast<unsigned long long>(std::max<off_t>(status.st_size, 0));
  while (remaining > 0) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<unsigned long long>(buffer.size() - held, remaining));
    const ssize_t got = ::read(descriptor, buffer.data() + held, wanted);
    if (got < 0) {
      if (errno == EINTR) continue;
      return system_failure(errno);
    }
    if (got == 0) break;  // the file got shorter while we read: its end is here
    remaining -= static_cast<unsigned long long>(got);
    held += static_cast<std::size_t>(got);
    std::size_t offset = 0;
    for (; offset + record_size <= held; offset += record_size) {
      ++search.records;
      if (stops_at(decode_record(buffer.data() + offset))) return search;
    }
    std::memmove(buffer.data(), buffer.data() + offset, held - offset);
    held -= offset;
  }
  if (held > 0) {
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(held),
              buffer.begin() + static_cast<std::ptrdiff_t>(record_size), 0);
    ++search.records;
    if (stops_at(decode_record(buffer.data()))) return search;
  }
  // The first record wholly past the end reads as 0; only a negative R2 stops there.
  stops_at(0.0);
  return search;
}

TableSearch search_potentiometer_table(const std::filesystem::path& path, bool create, float r2_exact) {
  if (!create) {
    // Refuse a FIFO or a device before opening it: opening one can have effects of its own.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return system_failure(errno);
    if (std::string problem = kind_problem(status); !problem.empty()) return unreadable(std::move(problem));
  }
  const Descriptor table(open_table(path, create));
  if (table.get() < 0) {
    const int error = errno;
    if (create) return unreadable(std::string("it is missing and cannot be created (") + std::strerror(error) + ")");
    return system_failure(error);
  }
  return search_open_table(table.get(), r2_exact);
}

}  // namespace qn

namespace qn {

TableContents read_potentiometer_table(const std::filesystem::path& path, std::size_t max_records) {
  TableContents contents;
  const auto refuse = [&](std::string problem) {
    contents.readable = false;
    contents.problem = std::move(problem);
    return contents;
  };
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return refuse(std::strerror(errno));
  if (std::string problem = kind_problem(status); !problem.empty()) return refuse(std::move(problem));
  const Descriptor table(::open(path.c_str(), open_flags));
  if (table.get() < 0) return refuse(std::strerror(errno));
  if (::fstat(table.get(), &status) != 0) return refuse(std::strerror(errno));
  if (std::string problem = kind_problem(status); !problem.empty()) return refuse(std::move(problem));

  contents.size_bytes = static_cast<unsigned long long>(std::max<off_t>(status.st_size, 0));
  const unsigned long long records = (contents.size_bytes + record_size - 1) / record_size;
  if (records > max_records) {
    contents.too_long = true;
    return contents;
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(records) * record_size, 0);
  std::size_t held = 0;
  while (held < contents.size_bytes) {
    const ssize_t got = ::read(table.get(), bytes.data() + held, static_cast<std::size_t>(contents.size_bytes) - held);
    if (got < 0) {
      if (errno == EINTR) continue;
      return refuse(std::strerror(errno));
    }
    if (got == 0) break;  // it got shorter while we read: its end is here
    held += static_cast<std::size_t>(got);
  }
  const std::size_t whole = (held + record_size - 1) / record_size;
  contents.last_padded = held % record_size != 0;
  contents.values.reserve(whole);
  for (std::size_t i = 0; i < whole; ++i) contents.values.push_back(decode_record(bytes.data() + i * record_size));
  return contents;
}

}  // namespace qn
