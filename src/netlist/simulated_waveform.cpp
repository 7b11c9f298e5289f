/*
 * Turns the text of a simulator waveform file into samples over a time window, or into one line
 * saying why it can't be used. read_waveform checks the size and the closing newline, then takes
 * the text line by line: fields splits a line into views, finite_number turns each view into a
 * double, and the rows inside the window are kept. The first broken rule ends the reading through
 * failed, which hands back no samples from the lines already read.
 */
#include "netlist/simulated_waveform.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qn {
namespace {

constexpr std::size_t fewest_samples = 16;  // fewer draw no waveform worth the name
// The first and last samples lie within this share of the window of its ends:
// the simulator's time steps are a few hundredths of it.
constexpr double window_slack = 0.01;

bool blank(char c) { return c == ' ' || c == '\t'; }

// The fields of a line, split at spaces and tabs.
std::vector<std::string_view> fields(std::string_view line) {
  // The views point into the caller's text, so they hold only as long as it does.
  std::vector<std::string_view> found;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && blank(line[at])) ++at;
    const std::size_t begin = at;
    while (at < line.size() && !blank(line[at])) ++at;
    // Blanks at the end of a line leave begin equal to at, and no empty field is added.
    if (at > begin) found.push_back(line.substr(begin, at - begin));
    if (found.size() > waveform_columns.size()) break;  // enough to say there are too many
  }
  return found;
}

std::optional<double> finite_number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that doesn't fit, so "1.5V" is refused for its
  // leftover V; it also reads "inf" and "nan", which isfinite turns away.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g s", value);
  return text;
}

WaveformReading failed(std::string why) {
  WaveformReading reading;
  reading.failure = std::move(why);
  return reading;
}

}  // namespace

std::string waveform_file_name(MainsLevel level) {
  return "waveform_" + std::string(mains_level_name(level)) + ".data";
}

WaveformReading read_waveform(std::string_view text, double from_s, double to_s) {
  if (text.size() > waveform_text_limit) {
    return failed("it is larger than " + std::to_string(waveform_text_limit >> 20) + " MiB");
  }
  if (text.empty()) return failed("it is empty");
  // With a newline at the very end, the search for a line's end below cannot fail.
  if (text.back() != '\n') return failed("its last line is cut short");
  WaveformReading reading;
  std::size_t line_number = 0;
  std::size_t at = 0;
  double first_s = 0;
  double last_s = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++line_number;
    const std::vector<std::string_view> found = fields(line);
    if (line_number == 1) {
      bool header = found.size() == waveform_columns.size();
      for (std::size_t i = 0; header && i < found.size(); ++i) header = found[i] == waveform_columns[i];
      if (!header) {
        std::string names;
        for (const std::string_view name : waveform_columns) names += (names.empty() ? "" : " ") + std::string(name);
        return failed("its first line does not name the columns " + names);
      }
      continue;
    }
    const std::string where = "line " + std::to_string(line_number);
    if (found.size() != waveform_columns.size()) {
      // fields stops at five, so a line of seven reads "more than 4 fields, not 4", and one of
      // three "3 fields, not 4".
      return failed(where + " has " + (found.size() > waveform_columns.size() ? "more than " : "") +
                    std::to_string(std::min(found.size(), waveform_columns.size())) + " fields, not " +
                    std::to_string(waveform_columns.size()));
    }
    std::array<double, waveform_columns.size()> values{};
    for (std::size_t i = 0; i < found.size(); ++i) {
      const std::optional<double> value = finite_number(found[i]);
      if (!value) return failed(where + " has a field that is no finite number");
      values[i] = *value;
    }
    const double time_s = values[0];
    // The first sample has no time before it to compare with; on later lines equal times pass.
    // first_s and last_s span the whole file, not just the window.
    if (line_number == 2) {
      first_s = time_s;
    } else if (time_s < last_s) {
      return failed(where + ": the time runs back");
    }
    last_s = time_s;
    if (time_s >= from_s && time_s <= to_s) {
      reading.samples.push_back({time_s - from_s, values[1], values[2], values[3]});
    }
  }
  if (line_number < 2) return failed("it holds no samples");
  // A window from 0.04 to 0.1 s gives a slack of 0.0006 s: the first sample may come as late as
  // 0.0406 s and the last as early as 0.0994 s.
  const double slack_s = window_slack * (to_s - from_s);
  if (first_s > from_s + slack_s || last_s < to_s - slack_s) {
    return failed("its samples run from " + seconds(first_s) + " to " + seconds(last_s) +
                  ", not over the window from " + seconds(from_s) + " to " + seconds(to_s));
  }
  if (reading.samples.size() < fewest_samples) {
    return failed("it holds " + std::to_string(reading.samples.size()) + " samples over the window, too few to draw");
  }
  return reading;
}

}  // namespace qn
