#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "screen/host.h"
#include "screen/screen.h"

namespace qn {

// A snapshot that could not be written; what() names the file and the reason.
struct SnapshotFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Numbered snapshots of the screen (NNNN.json and NNNN.png) in one directory.
class SnapshotRecorder {
 public:
  // Creates the directory if needed and checks that it can be written;
  // else fails with a usage error and a one-line reason.
  static Expected<std::unique_ptr<SnapshotRecorder>> open(const std::filesystem::path& directory);

  // Throws SnapshotFailed when a snapshot cannot be written.
  void take(const Screen& screen, std::string_view reason, std::optional<int> exit_status = std::nullopt);
  int taken() const { return taken_; }

 private:
  explicit SnapshotRecorder(std::filesystem::path directory) : directory_(std::move(directory)) {}
  std::filesystem::path directory_;
  int taken_ = 0;
};

// Passes everything to the host that shows the screen, and takes a snapshot
// each time an entry is about to wait.
class SnapshottingHost : public Host {
 public:
  SnapshottingHost(Host& inner, SnapshotRecorder* recorder) : inner_(inner), recorder_(recorder) {}

  void show(const Screen& screen) override { inner_.show(screen); }
  Key read_key() override { return inner_.read_key(); }
  void discard_type_ahead() override { inner_.discard_type_ahead(); }
  void sound_bell() override { inner_.sound_bell(); }
  void entry_waiting(const Screen& screen) override;
  bool break_typed_meanwhile() override { return inner_.break_typed_meanwhile(); }
  void describe_result(std::string_view line) override {
    if (!line.empty()) described_.emplace_back(line);
    inner_.describe_result(line);
  }
  // Every result line the run described, in order.
  const std::vector<std::string>& described() const { return described_; }

 private:
  std::vector<std::string> described_;
  Host& inner_;
  SnapshotRecorder* recorder_;
};

}  // namespace qn
