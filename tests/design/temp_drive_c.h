#pragma once
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace qn::testing {

// A drive C: of its own under the system's temporary directory, removed again.
class TempDriveC {
 public:
  TempDriveC() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("quarnelis-drive-c-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  TempDriveC(const TempDriveC&) = delete;
  TempDriveC& operator=(const TempDriveC&) = delete;
  ~TempDriveC() {
    std::error_code ignored;
    // Give back permissions a test took away, so everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

  // DIR/<directory>, created.
  std::filesystem::path directory(const std::string& name = "KALDORIN") const {
    std::filesystem::create_directories(path_ / name);
    return path_ / name;
  }

  // The default table file with the given bytes.
  std::filesystem::path write_bytes(const std::vector<unsigned char>& bytes,
                                    const std::string& directory_name = "KALDORIN",
                                    const std::string& file_name = "POTARRAY.DAT") const {
    const auto file = directory(directory_name) / file_name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

// The records of a table: little-endian doubles in the given order.
inline std::vector<unsigned char> table_bytes(std::initializer_list<double> values) {
  std::vector<unsigned char> bytes;
  for (double value : values) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8) bytes.push_back(static_cast<unsigned char>(bits & 0xff));
  }
  return bytes;
}

}  // namespace qn::testing
