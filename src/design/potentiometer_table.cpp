#include "design/potentiometer_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "base/file_descriptor.h"
#include "design/nearest_single.h"
#include "design/table_stretch.h"

namespace qn {
namespace {

TableSearch unreadable(std::string problem) {
  TableSearch search;
  search.outcome = TableSearch::Outcome::unreadable;
  search.problem = std::move(problem);
  return search;
}

TableSearch system_failure(int error) { return unreadable(std::strerror(error)); }

// Six figures say which value it is, and keep the notice's row of the longest
// record number within the screen's 80 columns.
std::string shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Only a regular file has an end; anything else could block or never end.
std::string kind_problem(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return {};
  if (S_ISDIR(status.st_mode)) return "it is a directory";
  return "it is not a regular file";
}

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

// The stretches one round reads side by side, each on its own thread: the
// kernel's copies out of the page cache then run on several cores at once.
struct Round {
  static constexpr off_t stretch = 8 << 20;
  static constexpr unsigned most_threads = 4;
};

unsigned round_threads() { return std::clamp(std::thread::hardware_concurrency(), 1u, Round::most_threads); }

}  // namespace

std::string record_refusal(double stored) {
  const float single = nearest_single(stored);
  if (is_potentiometer_value(single)) return {};
  if (!std::isfinite(stored)) return "is not a finite number (" + shown(stored) + ")";
  if (!(stored > 0)) return "is not above 0 ohms (" + shown(stored) + ")";
  if (!std::isfinite(single)) return "is not finite in single precision (" + shown(stored) + ")";
  return "is 0 in single precision (" + shown(stored) + ")";
}

TableSearch search_open_table(int descriptor, float r2_exact, const BetweenBlocks& between_blocks) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return system_failure(errno);
  if (std::string problem = kind_problem(status); !problem.empty()) return unreadable(std::move(problem));
  constexpr auto record = static_cast<off_t>(table_record_size);
  const off_t start = std::max<off_t>(::lseek(descriptor, 0, SEEK_CUR), 0);
  off_t end = std::max<off_t>(status.st_size, start);
  // Looking for holes moves the descriptor; it is left where it stood.
  struct PutBack {
    int descriptor;
    off_t offset;
    ~PutBack() { ::lseek(descriptor, offset, SEEK_SET); }
  } const put_back{descriptor, start};

  TableSearch search;
  const auto records_to = [&](off_t offset) { return (offset - start + record - 1) / record; };
  const auto found = [&](float value, off_t offset) {
    search.outcome = TableSearch::Outcome::found;
    search.value = value;
    search.records = std::min(records_to(offset) + 1, records_to(end));
    return search;
  };
  const auto refused = [&](double stored, off_t offset) {
    const long long number = records_to(offset) + 1;
    TableSearch refusal = unreadable("record " + std::to_string(number) + " " + record_refusal(stored));
    refusal.records = number;
    return refusal;
  };

  // A hole reads as zero records, and a record of 0 is refused: the search ends at the hole's first
  // whole record, unread. (One it shares with the data, or the padded last one, is read.)
  bool skip_holes = true;
  off_t data_end = start;  // the end of the data known to lie ahead; a hole may follow it
  const unsigned threads = round_threads();
  std::vector<StretchResult> results(threads);
  off_t offset = start;
  while (offset < end) {
    if (skip_holes && offset >= data_end) {
      const off_t data = ::lseek(descriptor, offset, SEEK_DATA);
      const off_t hole = data >= 0 ? ::lseek(descriptor, data, SEEK_HOLE) : -1;
      const bool hole_to_end = (data < 0 && errno == ENXIO) || (hole >= 0 && data >= end);
      if (hole_to_end || (hole >= 0 && data - offset >= record)) {
        // The hole's first whole record is a zero, refused unread. A hole up to the end that holds
        // less than a record leaves only the padded last one, which reads as 0.
        const off_t hole_end = hole_to_end ? end : data;
        if (hole_end - offset >= record) return refused(0.0, offset);
        break;
      }
      if (hole < 0) {
        skip_holes = false;  // the file system cannot say where its holes are: read it all
      } else {
        data_end = hole;  // a hole shorter than a record: the record it shares with the data is read
      }
    }
    // This round: up to the next hole, in stretches on record boundaries.
    const off_t round_end =
        skip_holes ? std::min(end, offset + (data_end - offset + record - 1) / record * record) : end;
    const off_t length = std::min<off_t>(round_end - offset, Round::stretch * threads);
    const unsigned used =
        static_cast<unsigned>(std::min<off_t>(threads, (length + Round::stretch - 1) / Round::stretch));
    const off_t each = (length / used + record - 1) / record * record;
    const auto stretch_from = [&](unsigned i) { return std::min(offset + each * i, offset + length); };

    std::fill(results.begin(), results.end(), StretchResult{});
    std::atomic<bool> give_up{false};
    {
      std::vector<std::jthread> helpers;
      try {
        for (unsigned i = 1; i < used; ++i) {
          helpers.emplace_back([&, i] {
            results[i] =
                search_stretch(descriptor, stretch_from(i), stretch_from(i + 1), end, r2_exact, give_up, nullptr);
          });
        }
      } catch (const std::system_error&) {
        // No thread to spare: this thread reads what was not handed out, in order, after its own stretch.
      }
      const unsigned handed_out = static_cast<unsigned>(helpers.size()) + 1;
      try {
        // The first stretch here, where the checks between blocks can end the search.
        for (unsigned i = 0; i < used; ++i) {
          if (i > 0 && i < handed_out) continue;
          results[i] =
              search_stretch(descriptor, stretch_from(i), stretch_from(i + 1), end, r2_exact, give_up, &between_blocks);
          if (results[i].met >= 0 || results[i].ended >= 0 || results[i].error != 0) {
            // What lies after the first stretch no longer matters once it decides.
            if (i == 0) give_up = true;
            break;
          }
        }
      } catch (...) {
        give_up = true;  // the helpers stop at their next block and are joined on the way out
        throw;
      }
    }
    // The stretches in file order: the first that found something, failed or met the end decides.
    for (unsigned i = 0; i < used; ++i) {
      const StretchResult& result = results[i];
      if (result.met >= 0) return result.refused ? refused(result.stored, result.met) : found(result.value, result.met);
      if (result.error != 0) return system_failure(result.error);
      if (result.ended >= 0) {
        end = result.ended;
        break;
      }
    }
    offset = std::min(end, offset + length);
  }
  // The first record wholly past the end reads as 0; only a negative R2 stops there.
  // Every record before it was read, a padded last one included.
  search.records = records_to(end);
  if (0.0f > r2_exact) return found(0.0f, end);
  return search;
}

TableSearch search_potentiometer_table(const std::filesystem::path& path, bool create, float r2_exact,
                                       const BetweenBlocks& between_blocks) {
  if (!create) {
    // Refuse a FIFO or a device before opening it: opening one can have effects of its own.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return system_failure(errno);
    if (std::string problem = kind_problem(status); !problem.empty()) return unreadable(std::move(problem));
  }
  const FileDescriptor table(open_table(path, create));
  if (table.get() < 0) {
    const int error = errno;
    if (create) return unreadable(std::string("it is missing and cannot be created (") + std::strerror(error) + ")");
    return system_failure(error);
  }
  return search_open_table(table.get(), r2_exact, between_blocks);
}

}  // namespace qn

namespace qn {

std::string encode_table(const std::vector<double>& values) {
  std::string bytes;
  bytes.reserve(values.size() * table_record_size);
  for (const double value : values) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < table_record_size; ++i, bits >>= 8) bytes.push_back(static_cast<char>(bits & 0xff));
  }
  return bytes;
}

std::vector<double> decode_table(std::string_view bytes) {
  std::vector<double> values;
  values.reserve((bytes.size() + table_record_size - 1) / table_record_size);
  for (std::size_t at = 0; at < bytes.size(); at += table_record_size) {
    unsigned char record[table_record_size] = {};
    std::memcpy(record, bytes.data() + at, std::min(table_record_size, bytes.size() - at));
    values.push_back(record_double(record));
  }
  return values;
}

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
  const FileDescriptor table(::open(path.c_str(), open_flags));
  if (table.get() < 0) return refuse(std::strerror(errno));
  if (::fstat(table.get(), &status) != 0) return refuse(std::strerror(errno));
  if (std::string problem = kind_problem(status); !problem.empty()) return refuse(std::move(problem));

  contents.size_bytes = static_cast<unsigned long long>(std::max<off_t>(status.st_size, 0));
  constexpr std::size_t record_size = table_record_size;
  const unsigned long long records = (contents.size_bytes + record_size - 1) / record_size;
  if (records > max_records) {
    contents.too_long = true;
    return contents;
  }
  std::string bytes(static_cast<std::size_t>(records) * record_size, '\0');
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
  contents.last_padded = held % record_size != 0;
  contents.values = decode_table(std::string_view(bytes).substr(0, held));
  return contents;
}

}  // namespace qn
