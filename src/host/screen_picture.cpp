/*
 * Draws a screen into palette indices and carries such pictures to and from PNG files through
 * libpng. Writing checks the size, compresses the rows, checks the colours and only then lets
 * PngWriter put out the chunks; the overload for a path wraps the one for an open file in an
 * atomic write. Reading goes through PngReader in two steps, header first, so that the format is
 * accepted and the buffer sized before any row is decoded. Both wrappers report failure by
 * returning false with the text in a shared PngErrors, which the public functions turn into
 * exceptions naming the path.
 */
#include "host/screen_picture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/atomic_file.h"
#include "host/png_image_data.h"
#include "screen/cell_attribute.h"
#include "screen/font.h"
#include "screen/screen.h"

namespace qn {

Picture picture_of(const Screen& screen) {
  if (screen.mode() == ScreenMode::graphics) {
    return Picture{Screen::width, Screen::height, screen.pixels()};
  }
  Picture picture{Screen::columns * Screen::cell_width, screen.rows() * Screen::cell_height, {}};
  picture.indices.resize(static_cast<std::size_t>(picture.width * picture.height));
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      // Blinking is left out: a picture shows the cell steady.
      const auto [foreground, background, blinking] = CellAttribute::decode(screen.attribute_at(row, column));
      const auto glyph = glyph_rows(screen.code_at(row, column));
      for (int y = 0; y < Screen::cell_height; ++y) {
        std::uint8_t* line =
            picture.indices.data() + static_cast<std::ptrdiff_t>(((row - 1) * Screen::cell_height + y) * picture.width +
                                                                 (column - 1) * Screen::cell_width);
        for (int x = 0; x < Screen::cell_width; ++x) {
          line[x] = glyph_pixel(glyph, x, y) ? foreground : background;
        }
      }
    }
  }
  return picture;
}

namespace {

// libpng reports errors by a long jump back into the function that set it up;
// those functions hold nothing with a destructor, and the message is kept here.
struct PngErrors {
  // A plain array, so that the jump passes over no destructor; a longer message is cut to 199
  // characters.
  char message[200] = "";
};

// libpng requires that its error handler not return. The text is copied first, because it may lie
// in a stack frame that the jump abandons.
[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::snprintf(errors->message, sizeof errors->message, "%s", message);
  png_longjmp(png, 1);
}

// Given to libpng so that warnings are dropped; its default handler would print them to stderr.
void on_png_warning(png_structp, png_const_charp) {}

std::runtime_error failure(const char* what, const std::filesystem::path& path, const std::string& reason) {
  return std::runtime_error(std::string(what) + " " + path.string() + ": " + reason);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class PngWriter {
 public:
  // png_ is declared before info_ and so is initialised first, which the second initialiser relies
  // on. If either allocation fails the constructor still completes, and ready() must be asked
  // before anything else is called.
  explicit PngWriter(PngErrors& errors)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, on_png_error, on_png_warning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {}
  ~PngWriter() { png_destroy_write_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  bool ready() const { return png_ && info_; }

  // Returns false if libpng gave up; the reason is in the errors. The image
  // data comes already compressed (see deflate_image_rows), in one IDAT chunk.
  bool write(std::FILE* file, PictureView picture, const png_color* palette, std::span<const std::uint8_t> image_data) {
    // The jump target must be in a function that is still running, so each method that calls
    // libpng sets its own. An error in any call below comes back here as a second return, with a
    // value other than 0.
    if (setjmp(png_jmpbuf(png_))) return false;
    png_init_io(png_, file);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png_, info_, palette, static_cast<int>(standard_palette.size()));
    // This puts out the signature and the chunks before the image data. IDAT and IEND are then
    // written by hand, as png_write_end would object that libpng itself had compressed no rows;
    // png_write_chunk adds each chunk's length and checksum.
    png_write_info(png_, info_);
    png_write_chunk(png_, reinterpret_cast<png_const_bytep>("IDAT"), image_data.data(), image_data.size());
    png_write_chunk(png_, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
  }

 private:
  png_structp png_;
  png_infop info_;
};

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  int interlace = 0;
  // Points into memory that the reader's info struct owns, so it is good only while the PngReader
  // lives. It stays null, with a size of 0, if the file has no palette.
  png_colorp palette = nullptr;
  int palette_size = 0;
};

class PngReader {
 public:
  explicit PngReader(PngErrors& errors)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, on_png_error, on_png_warning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {}
  ~PngReader() { png_destroy_read_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool ready() const { return png_ && info_; }

  // Must succeed before read_rows is called: it attaches the file and leaves it positioned at the
  // image data.
  bool read_header(std::FILE* file, PngHeader& header) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_init_io(png_, file);
    // A picture far larger than any screen is refused before any memory is spent on it.
    png_set_user_limits(png_, 1u << 14, 1u << 14);
    png_read_info(png_, info_);
    png_get_IHDR(png_, info_, &header.width, &header.height, &header.bit_depth, &header.colour_type, &header.interlace,
                 nullptr, nullptr);
    if (png_get_valid(png_, info_, PNG_INFO_PLTE)) {
      png_get_PLTE(png_, info_, &header.palette, &header.palette_size);
    }
    return true;
  }

  // Each row pointer must have room for a full decoded row, which is `width` bytes for the one
  // format read_palette_png lets through. Reading on to the end of the file makes damage after the
  // pixels count as a failure too.
  bool read_rows(png_bytepp rows) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_image(png_, rows);
    png_read_end(png_, nullptr);
    return true;
  }

 private:
  png_structp png_;
  png_infop info_;
};

// The pointers lead into the caller's buffer, one byte a pixel, so that buffer must not be resized
// while they are in use. The vector is built out here because read_rows, which sets a jump target,
// may hold nothing with a destructor.
std::vector<png_bytep> row_pointers(std::uint8_t* data, int width, int height) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = data + static_cast<std::ptrdiff_t>(y) * width;
  return rows;
}

}  // namespace

PictureView surface_of(const Screen& screen) { return {Screen::width, Screen::height, screen.pixels()}; }

void write_palette_png(const Picture& picture, std::FILE* file, const std::filesystem::path& path) {
  write_palette_png(picture.view(), file, path);
}

void write_palette_png(PictureView picture, std::FILE* file, const std::filesystem::path& path) {
  constexpr const char* what = "cannot write the picture";
  // The signs are tested first, since a negative size would turn into a huge one in the product. A
  // picture of 640 x 400 needs exactly 256000 indices.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.indices.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    throw failure(what, path,
                  "its size " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                      " does not match its " + std::to_string(picture.indices.size()) + " pixels");
  }

  std::array<png_color, standard_palette.size()> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = png_color{standard_palette[i].red, standard_palette[i].green, standard_palette[i].blue};
  }
  // With a palette of a power of two, an index beyond it shows as a bit beyond it.
  static_assert((standard_palette.size() & (standard_palette.size() - 1)) == 0);
  ImageData image_data;
  // std::invalid_argument is a logic_error, not a runtime_error, so it needs a handler of its own.
  // std::bad_alloc matches neither and passes through unchanged.
  try {
    image_data = deflate_image_rows(picture);
  } catch (const std::invalid_argument& error) {
    throw failure(what, path, error.what());
  } catch (const std::runtime_error& error) {
    throw failure(what, path, error.what());
  }
  // Indices 3 and 12 give 15 and pass; a single 16 sets bit 4 and makes the total at least 16.
  // Such a bit must come from some index, so the search that names the colour does find one.
  if (image_data.index_bits >= standard_palette.size()) {
    const auto above = std::find_if(picture.indices.begin(), picture.indices.end(),
                                    [](std::uint8_t index) { return index >= standard_palette.size(); });
    throw failure(what, path, "colour " + std::to_string(*above) + " is not in the 16-colour palette");
  }

  // Declared before the writer, so that it outlives the libpng struct that keeps a pointer to it.
  PngErrors errors;
  PngWriter writer(errors);
  if (!writer.ready()) throw failure(what, path, "out of memory");
  if (!writer.write(file, picture, palette.data(), image_data.stream)) throw failure(what, path, errors.message);
  // A full disk may only show when the last buffer goes out.
  errno = 0;
  // ferror also catches a write that failed earlier, when errno may be 0 by now; EIO then serves
  // as the reason.
  if (std::fflush(file) != 0 || std::ferror(file)) throw failure(what, path, std::strerror(errno != 0 ? errno : EIO));
}

void write_palette_png(const Picture& picture, const std::filesystem::path& path, LinkAtName links) {
  write_palette_png(picture.view(), path, links);
}

void write_palette_png(PictureView picture, const std::filesystem::path& path, LinkAtName links) {
  // The bytes go to the file handed to the callback; `path` is passed along only so that messages
  // name the file the caller asked for.
  write_file_atomically(
      path, [&](std::FILE* file) { write_palette_png(picture, file, path); }, links);
}

Picture read_palette_png(const std::filesystem::path& path, std::vector<Rgb>* palette) {
  constexpr const char* what = "cannot read the picture";
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw failure(what, path, std::strerror(errno));
  png_byte signature[8] = {};
  // A file shorter than 8 bytes is refused here as well, with a plainer message than libpng's own.
  if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    throw failure(what, path, "not a PNG file");
  }
  PngErrors errors;
  PngReader reader(errors);
  if (!reader.ready()) throw failure(what, path, "out of memory");
  // libpng has not been told that the signature was consumed, so it expects to read those 8 bytes
  // itself.
  std::rewind(file.get());
  PngHeader header;
  if (!reader.read_header(file.get(), header)) throw failure(what, path, errors.message);
  if (header.colour_type != PNG_COLOR_TYPE_PALETTE || header.bit_depth != 8 || header.interlace != PNG_INTERLACE_NONE) {
    throw failure(what, path, "not an 8-bit palette PNG without interlacing");
  }
  // Copied now, while the reader still holds the entries; anything the caller's vector held before
  // is dropped.
  if (palette) {
    palette->clear();
    for (int i = 0; i < header.palette_size; ++i) {
      palette->push_back(Rgb{header.palette[i].red, header.palette[i].green, header.palette[i].blue});
    }
  }
  // The limits set in read_header keep both sides to at most 16384, so they fit an int and the
  // buffer is at most 268435456 bytes.
  Picture picture{static_cast<int>(header.width), static_cast<int>(header.height), {}};
  picture.indices.resize(static_cast<std::size_t>(header.width) * header.height);
  std::vector<png_bytep> rows = row_pointers(picture.indices.data(), picture.width, picture.height);
  if (!reader.read_rows(rows.data())) throw failure(what, path, errors.message);
  return picture;
}

}  // namespace qn
