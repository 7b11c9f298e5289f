#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_directory.h"

namespace qn::testing {

// Whether Python's XML parser, a reader that owes nothing to cairo, reads
// `file` as an SVG document with its width set.
inline bool xml_reader_takes_svg(const std::filesystem::path& file) {
  const std::string command =
      "python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); "
      "sys.exit(0 if r.tag.endswith(\"svg\") and r.get(\"width\") else 1)' '" +
      file.string() + "'";
  return std::system(command.c_str()) == 0;
}

// The same for an SVG document held in memory.
inline bool xml_reader_takes_svg_text(const std::string& bytes) {
  const TemporaryDirectory scratch;
  const std::filesystem::path file = scratch.path() / "picture.svg";
  std::ofstream(file, std::ios::binary) << bytes;
  return xml_reader_takes_svg(file);
}

}  // namespace qn::testing
