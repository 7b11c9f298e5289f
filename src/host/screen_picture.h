#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

#include "base/output_target.h"
#include "screen/palette.h"

namespace qn {

class Screen;

// Palette indices, row by row from the top left, held elsewhere.
struct PictureView {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> indices;
};

// A picture of palette indices, row by row from the top left.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;

  PictureView view() const { return {width, height, indices}; }
};

// A graphics-mode screen's surface as it stands, without a copy.
PictureView surface_of(const Screen& screen);

// The screen as a person sees it. Graphics mode: the 640 x 480 surface exactly.
// Text mode: 640 x 400, each cell's glyph in its foreground and background
// colours, blinking cells shown steady.
Picture picture_of(const Screen& screen);

// Writes the picture to `path` as an 8-bit palette PNG with the standard
// palette, so every pixel's value is its colour number, whole or not at all
// (see write_file_atomically, which says what `links` does). Throws
// std::runtime_error, naming the path, if the picture is malformed (a size
// that does not match its indices, an index above 15) or the file cannot be
// written.
void write_palette_png(const Picture& picture, const std::filesystem::path& path,
                       LinkAtName links = LinkAtName::followed);

// The same into an open file, which stays open; `name` is for the messages.
void write_palette_png(const Picture& picture, std::FILE* file, const std::filesystem::path& name);
void write_palette_png(PictureView picture, std::FILE* file, const std::filesystem::path& name);
void write_palette_png(PictureView picture, const std::filesystem::path& path, LinkAtName links = LinkAtName::followed);

// Reads an 8-bit palette PNG back: its indices and, if asked, its palette.
// Throws std::runtime_error, naming the path, for anything else.
Picture read_palette_png(const std::filesystem::path& path, std::vector<Rgb>* palette = nullptr);

}  // namespace qn
