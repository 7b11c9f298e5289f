/*
 * Saves a terminal's modes, switches it to raw mode and keeps a list of paired apply and undo
 * strings. The undo strings played backwards give the terminal back, on restore() or suspend(),
 * and the apply strings played forwards set it up again. The same undo bytes are handed to
 * TerminalSignals after each push, so the fatal handler's copy matches the list. Once restored_ is
 * set, pushing, suspending and reapplying do nothing.
 */
#include "host/terminal/terminal_session.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/terminal/terminal_signals.h"

namespace qn {

std::optional<TerminalSession> TerminalSession::open(FileDescriptor fd, std::string& error) {
  termios original{};
  if (::tcgetattr(fd.get(), &original) != 0) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return std::nullopt;
  }
  TerminalSession session(std::move(fd), original);
  // TCSAFLUSH also discards input that was received but not yet read.
  if (::tcsetattr(session.fd(), TCSAFLUSH, &session.raw_) != 0) {
    error = std::string("cannot put the terminal in raw mode: ") + std::strerror(errno);
    // Keeps the destructor from running restore() for a session that never began.
    session.restored_ = true;
    return std::nullopt;
  }
  session.arm_emergency();
  return session;
}

TerminalSession::TerminalSession(FileDescriptor fd, const termios& original) : fd_(std::move(fd)), original_(original) {
  raw_ = original;
  // Every key reaches the program as it is typed: Ctrl-C, Ctrl-Z, Ctrl-S and
  // Ctrl-Q are keys here, and Enter arrives as 13.
  raw_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // Without OPOST a line feed moves down and keeps its column, which UpdateWriter::move_to relies
  // on.
  raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw_.c_cflag |= CS8;
  // A blocking read returns as soon as one byte is there, with no timeout.
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
}

TerminalSession::TerminalSession(TerminalSession&& other) noexcept
    : fd_(std::move(other.fd_)),
      original_(other.original_),
      raw_(other.raw_),
      changes_(std::move(other.changes_)),
      restored_(other.restored_) {
  // The moved-from object's destructor must not undo the changes or disarm the emergency restore
  // the new owner still needs.
  other.restored_ = true;
}

TerminalSession::~TerminalSession() { restore(); }

std::string TerminalSession::undo_all() const {
  std::string undo;
  // Pushing A and then B gives B's undo followed by A's.
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) undo += it->undo;
  return undo;
}

void TerminalSession::arm_emergency() const { TerminalSignals::set_emergency_restore(fd(), &original_, undo_all()); }

void TerminalSession::push(std::string apply, std::string undo) {
  if (restored_) return;
  write_all(apply);
  changes_.push_back(Change{std::move(apply), std::move(undo)});
  arm_emergency();
}

void TerminalSession::restore() {
  if (restored_) return;
  restored_ = true;
  TerminalSignals::clear_emergency_restore();
  write_all(undo_all());
  ::tcsetattr(fd(), TCSADRAIN, &original_);
}

void TerminalSession::suspend() {
  if (restored_) return;
  // restored_ stays false and changes_ is kept, so reapply() can follow.
  write_all(undo_all());
  ::tcsetattr(fd(), TCSADRAIN, &original_);
}

void TerminalSession::reapply() {
  if (restored_) return;
  ::tcsetattr(fd(), TCSADRAIN, &raw_);
  std::string apply;
  for (const Change& change : changes_) apply += change.apply;
  write_all(apply);
}

bool TerminalSession::write_all(std::string_view bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A non-blocking descriptor with a full output queue is tried again after a millisecond.
    if (n < 0 && errno == EAGAIN) {
      ::usleep(1000);
      continue;
    }
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace qn
