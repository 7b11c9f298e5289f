// Turns the text list of potentiometer values (one value in ohms a line,
// '#' comments, blank lines ignored) into the binary table the program
// searches: one little-endian IEEE 754 double a value, in the given order,
// which must be strictly ascending.
//
//   make_potentiometer_table <values.txt> <POTARRAY.DAT>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The whole text as a finite resistance of 0 ohms or more, or nothing.
std::optional<double> parse_value(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value) || value < 0) {
    return std::nullopt;
  }
  return value;
}

void append_little_endian(std::string& out, double value) {
  auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i, bits >>= 8) out.push_back(static_cast<char>(bits & 0xff));
}

int fail(const std::string& message) {
  std::cerr << "make_potentiometer_table: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: make_potentiometer_table <values.txt> <POTARRAY.DAT>");
  const std::string input_name = argv[1];
  const std::string output_name = argv[2];

  std::ifstream input(input_name);
  if (!input) return fail("cannot read " + input_name + ": " + std::strerror(errno));

  std::string table;
  std::optional<double> previous;
  std::string previous_text;
  std::string line;
  for (int number = 1; std::getline(input, line); ++number) {
    const std::string text = trimmed(line.substr(0, line.find('#')));
    if (text.empty()) continue;
    const std::string where = input_name + ":" + std::to_string(number) + ": ";
    const auto value = parse_value(text);
    if (!value) return fail(where + "'" + text + "' is not a resistance in ohms");
    if (previous && !(*value > *previous)) {
      return fail(where + text + " does not follow " + previous_text + ": the values must be strictly ascending");
    }
    previous = value;
    previous_text = text;
    append_little_endian(table, *value);
  }
  if (input.bad()) return fail("cannot read " + input_name + ": " + std::strerror(errno));
  if (table.empty()) return fail(input_name + " holds no values");

  // Written beside the target and renamed into place, so a failed run leaves no half table.
  const std::string temporary = output_name + ".tmp";
  {
    std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
    if (!output) return fail("cannot write " + output_name + ": " + std::strerror(errno));
    output.write(table.data(), static_cast<std::streamsize>(table.size()));
    output.close();
    if (!output) {
      const int error = errno;
      std::remove(temporary.c_str());
      return fail("cannot write " + output_name + ": " + std::strerror(error));
    }
  }
  if (std::rename(temporary.c_str(), output_name.c_str()) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    return fail("cannot write " + output_name + ": " + std::strerror(error));
  }
  return 0;
}
