/*
 * Resolves each output name to a target, stages the content in a StagedFile, finishes it and only
 * then commits, so a throw on the way skips the commit. The text form of the single write wraps
 * its content in a writer and shares this path. The write of several outputs holds back every
 * commit until all are finished.
 */
#include "base/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/broken_pipe_as_error.h"
#include "base/staged_file.h"

namespace qn {
namespace {

OutputTarget target_or_throw(const std::filesystem::path& path, LinkAtName links) {
  ResolvedOutput resolved = resolve_output_target(path, links);
  if (!resolved.problem.empty()) throw std::runtime_error("cannot write " + path.string() + ": " + resolved.problem);
  return resolved.target;
}

// Says why a write fell short while errno still knows: the stream only
// remembers that it did.
void put(std::FILE* file, std::string_view content, const std::filesystem::path& path) {
  if (content.empty()) return;
  // Clears what an earlier call left, so a short write that sets no errno is reported as EIO, not
  // as a stale error.
  errno = 0;
  if (std::fwrite(content.data(), 1, content.size(), file) != content.size()) {
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno != 0 ? errno : EIO));
  }
}

}  // namespace

OutputFile OutputFile::holding(const std::filesystem::path& path, std::string_view content) {
  return {path, [path, content](std::FILE* file) { put(file, content, path); }};
}

void write_file_atomically(const std::filesystem::path& path, const std::function<void(std::FILE*)>& write,
                           LinkAtName links) {
  const BrokenPipeAsError broken_pipe;  // a pipe that nobody reads is a failure to write, said as such
  StagedFile staged(path, target_or_throw(path, links));
  write(staged.file());
  staged.finish();
  staged.commit();
}

void write_file_atomically(const std::filesystem::path& path, std::string_view content, LinkAtName links) {
  write_file_atomically(
      path, [&](std::FILE* file) { put(file, content, path); }, links);
}

void write_files_together(const std::vector<OutputFile>& outputs) {
  const BrokenPipeAsError broken_pipe;
  std::vector<OutputTarget> targets;
  // Every name is resolved before any output is staged, so a refused one throws before a writer
  // runs.
  for (const OutputFile& output : outputs) targets.push_back(target_or_throw(output.path, LinkAtName::followed));
  std::vector<std::unique_ptr<StagedFile>> staged;
  // The first pass takes the files, the second the streams: outputs file, pipe, file are written
  // in the order 0, 2, 1, so a failure in the last file comes before the pipe gets a byte.
  for (const bool streams : {false, true}) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      if ((targets[i].kind == OutputTarget::Kind::stream) != streams) continue;
      staged.push_back(std::make_unique<StagedFile>(outputs[i].path, targets[i]));
      outputs[i].write(staged.back()->file());
      staged.back()->finish();
    }
  }
  for (const auto& file : staged) file->commit();
}

}  // namespace qn
