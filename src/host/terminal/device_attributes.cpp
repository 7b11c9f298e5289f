#include "host/terminal/device_attributes.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qn {

namespace {

std::vector<int> report_parameters(std::string_view digits) {
  std::vector<int> parameters;
  int value = 0;
  for (const char c : digits) {
    if (c == ';') {
      parameters.push_back(value);
      value = 0;
    } else {
      value = std::min(value * 10 + (c - '0'), 99999);
    }
  }
  parameters.push_back(value);
  return parameters;
}

}  // namespace

AttributesScan scan_device_attributes(std::string_view bytes) {
  AttributesScan scan;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::string_view rest = bytes.substr(i);
    const bool begins = rest.size() >= 3 && rest[0] == '\x1b' && rest[1] == '[' && rest[2] == '?';
    const bool may_begin = rest.size() < 3 && std::string_view("\x1b[?").substr(0, rest.size()) == rest;
    if (!scan.answer && may_begin) {
      scan.incomplete = true;
      return scan;
    }
    if (!scan.answer && begins) {
      std::size_t end = 3;
      while (end < rest.size() && ((rest[end] >= '0' && rest[end] <= '9') || rest[end] == ';')) ++end;
      if (end == rest.size()) {
        scan.incomplete = true;
        return scan;
      }
      const std::vector<int> parameters = report_parameters(rest.substr(3, end - 3));
      if (rest[end] == 'c') {
        scan.answer = parameters;
        i += end + 1;
        continue;
      }
      // The graphics answer: item 2 (sixels), status 0 (done), width, height.
      // One that reports a failure is taken out too, and says nothing.
      if (rest[end] == 'S' && parameters.size() >= 2 && parameters[0] == 2) {
        if (parameters[1] == 0 && parameters.size() >= 4 && parameters[2] > 0 && parameters[3] > 0) {
          scan.graphics_limit = GraphicsLimit{parameters[2], parameters[3]};
        }
        i += end + 1;
        continue;
      }
      // Something else that begins like an answer: left for the key decoder,
      // which reads no key into a report.
    }
    scan.other_bytes += bytes[i];
    ++i;
  }
  return scan;
}

bool attributes_have_sixels(const std::vector<int>& answer) {
  // The first parameter is the terminal's class; the rest are what it can do.
  return answer.size() >= 2 && std::find(answer.begin() + 1, answer.end(), 4) != answer.end();
}

AttributesReply ask_device_attributes(int fd, std::chrono::milliseconds timeout, bool graphics_limit) {
  using clock = std::chrono::steady_clock;
  AttributesReply reply;
  // The largest image, not the current one: that is only the window's size
  // when asked, and a terminal made larger later shows larger images.
  const std::string_view request = graphics_limit ? "\x1b[?2;4;0S\x1b[c" : "\x1b[c";
  if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return reply;
  const auto until = clock::now() + timeout;
  std::string bytes;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - clock::now()).count();
    if (left <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    const int n = ::poll(&ready, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !(ready.revents & POLLIN)) break;
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    AttributesScan scan = scan_device_attributes(bytes);
    if (scan.answer) {
      reply.answer = std::move(scan.answer);
      reply.graphics_limit = scan.graphics_limit;
      reply.other_bytes = std::move(scan.other_bytes);
      return reply;
    }
    if (bytes.size() > 4096) break;  // no answer is that long: whatever it is, it is keys
  }
  // No whole answer: every byte goes to the key decoder, which drops the start of a late one.
  reply.other_bytes = std::move(bytes);
  return reply;
}

}  // namespace qn
