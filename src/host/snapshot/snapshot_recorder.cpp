#include "host/snapshot/snapshot_recorder.h"

#include <unistd.h>

#include <cstdio>
#include <new>

#include "base/atomic_file.h"
#include "host/screen_picture.h"
#include "host/snapshot/snapshot_json.h"
#include "screen/program_end.h"

namespace qn {

Expected<std::unique_ptr<SnapshotRecorder>> SnapshotRecorder::open(const std::filesystem::path& directory) {
  const auto refuse = [](std::string message) { return Failure{exit_status::usage, std::move(message)}; };
  // The directory is made if it is missing, as an output file is; the one it
  // goes into must be there, as an output file's must, so that a mistyped
  // path is said rather than made.
  std::error_code failure;
  std::filesystem::path named = directory;  // "shots/" is the directory shots
  while (named.has_relative_path() && named.filename().empty()) named = named.parent_path();
  const std::filesystem::path parent = named.has_parent_path() ? named.parent_path() : ".";
  if (!std::filesystem::exists(directory, failure) && !std::filesystem::is_directory(parent, failure)) {
    return refuse("--snapshots cannot write " + directory.string() + ": the directory " + parent.string() +
                  " does not exist");
  }
  std::filesystem::create_directory(directory, failure);
  if (failure) {
    return refuse("cannot create the snapshot directory " + directory.string() + ": " + failure.message());
  }
  if (!std::filesystem::is_directory(directory, failure)) {
    return refuse("the snapshot path " + directory.string() + " is not a directory");
  }
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    return refuse("cannot write into the snapshot directory " + directory.string());
  }
  return std::unique_ptr<SnapshotRecorder>(new SnapshotRecorder(directory));
}

void SnapshotRecorder::take(const Screen& screen, std::string_view reason, std::optional<int> exit_status) {
  const int sequence = taken_ + 1;
  char stem[16];
  std::snprintf(stem, sizeof stem, "%04d", sequence);
  try {
    // The picture first, so that a reader who sees NNNN.json finds NNNN.png
    // beside it. The names are the program's own: a link planted at one is
    // replaced, never followed.
    const Picture picture = picture_of(screen);
    write_palette_png(picture, directory_ / (std::string(stem) + ".png"), LinkAtName::replaced);
    write_file_atomically(directory_ / (std::string(stem) + ".json"),
                          snapshot_json(screen, sequence, reason, exit_status), LinkAtName::replaced);
  } catch (const std::bad_alloc&) {
    throw;  // not the snapshot's fault
  } catch (const SnapshotFailed&) {
    throw;
  } catch (const std::exception& failure) {
    throw SnapshotFailed(failure.what());
  }
  taken_ = sequence;
}

void SnapshottingHost::entry_waiting(const Screen& screen) {
  if (recorder_) recorder_->take(screen, "entry");
  inner_.entry_waiting(screen);
}

}  // namespace qn
