#pragma once
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_descriptor.h"

namespace qn {

// The terminal as this program changes it: each change is made through
// push(), which remembers how to undo it, and restore() undoes them all, last
// first. A fatal signal runs the same undo from a copy kept for the handler.
class TerminalSession {
 public:
  // Takes `fd` (a terminal, closed when the session ends or cannot begin)
  // and puts it in raw mode; nullopt with `error` set when it cannot.
  static std::optional<TerminalSession> open(FileDescriptor fd, std::string& error);

  TerminalSession(TerminalSession&& other) noexcept;
  TerminalSession& operator=(TerminalSession&&) = delete;
  ~TerminalSession();

  // Sends `apply` now and `undo` at restore().
  void push(std::string apply, std::string undo);
  // Undoes every change, last first; the terminal stays open until the
  // session ends. Safe to call more than once.
  void restore();
  bool restored() const { return restored_; }
  // Before the process stops: the terminal as it was found, the changes kept
  // for reapply().
  void suspend();
  // After the process was stopped and continued: the shell may have changed
  // the modes, so raw mode and every pushed change are made again.
  void reapply();

  // Writes all of `bytes`, retrying short writes; false when the terminal is gone.
  bool write_all(std::string_view bytes) const;
  int fd() const { return fd_.get(); }

 private:
  TerminalSession(FileDescriptor fd, const termios& original);
  void arm_emergency() const;
  // Every change's undo, last first.
  std::string undo_all() const;

  struct Change {
    std::string apply;
    std::string undo;
  };
  FileDescriptor fd_;
  termios original_{};
  termios raw_{};
  std::vector<Change> changes_;
  bool restored_ = false;
};

}  // namespace qn
