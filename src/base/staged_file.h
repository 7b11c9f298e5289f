#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/output_target.h"
#include "base/temporary_file_cleanup.h"

namespace qn {

// One output on its way. A file's content goes into a new temporary file in
// the directory of the file it ends as, created exclusively under a name with
// a random part (so nothing planted there is followed or reused), and takes
// the file's place only on commit(). Destroyed before that, it leaves the old
// file as it was and no temporary behind, as does SIGINT, SIGTERM or SIGHUP
// while it lives. A file that replaces another is flushed to the disk, and
// its directory after the rename. A pipe or a device is written straight
// through instead.
// Each step throws std::runtime_error "cannot write PATH: why".
class StagedFile {
 public:
  StagedFile(const std::filesystem::path& path, const OutputTarget& target);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Where the content goes, open until finish().
  std::FILE* file() const { return file_; }
  bool streamed() const { return target_.kind == OutputTarget::Kind::stream; }
  bool replaces_a_file() const { return target_.kind == OutputTarget::Kind::file; }

  // Every byte is out: a full disk or a closed pipe may only show here.
  void finish();
  // The finished file takes its name (for a stream, nothing more is done).
  void commit();

 private:
  void open_destination();
  [[noreturn]] void fail(int error) const;
  void discard();

  std::filesystem::path path_;  // as given, for the messages
  OutputTarget target_;
  int directory_fd_ = -1;
  std::string temporary_name_;  // empty once renamed or removed, and for a stream
  std::optional<TemporaryFileCleanup> cleanup_;
  std::FILE* file_ = nullptr;
  bool finished_ = false;
};

// The name of the temporary file for `final_name` in a directory whose names
// may be `name_max` bytes long: ".NAME.RANDOM.tmp", NAME cut (never inside a
// UTF-8 character) so that the whole is no longer than the longest name the
// directory takes.
std::string temporary_name_for(const std::string& final_name, long name_max, const std::string& random_part);

}  // namespace qn
