#include "plot/cairo/cairo_output.h"

#include <cairo-ft.h>
#include <cairo-svg.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <sys/mman.h>

#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/row_deflate.h"

namespace qn {
namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// An image's pixels, mapped and faulted in before drawing. Left to malloc,
// each of the 600 small pages of a plot's image would fault in on its own
// when first drawn, which cost more than drawing in them; the mapping is
// aligned and rounded to huge pages and asks for them, for faulting in six
// hundred small pages still took a millisecond, and two huge pages a tenth
// of that. Where the kernel gives none, the pages are small, as before.
class Pixels {
 public:
  Pixels() = default;
  explicit Pixels(std::size_t size) {
    const std::size_t size_rounded = (size + huge_page - 1) / huge_page * huge_page;
    // Reserved one huge page longer, to cut an aligned stretch from.
    const std::size_t reserved = size_rounded + huge_page;
    void* mapped = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<unsigned char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    auto* aligned = start + ((huge_page - address % huge_page) % huge_page);
    if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    if (aligned + size_rounded < start + reserved) {
      ::munmap(aligned + size_rounded, static_cast<std::size_t>(start + reserved - (aligned + size_rounded)));
    }
    data_ = aligned;
    size_ = size_rounded;
    // Both are hints. Refused, the pages are small, or fault in as they are
    // drawn (kernels before 5.14 know no advice to fault them in).
    ::madvise(data_, size_, MADV_HUGEPAGE);
    ::madvise(data_, size_, MADV_POPULATE_WRITE);
  }
  Pixels(Pixels&& other) noexcept : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  Pixels& operator=(Pixels&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~Pixels() {
    if (data_) ::munmap(data_, size_);
  }
  unsigned char* data() const { return data_; }

 private:
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
}

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void append_png(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The drawn surface as a PNG. Not cairo's own writer: that compresses at
// zlib's default level with every filter tried, which took most of the
// plot's time. The rows go unfiltered to ISA-L's fastest level, as the
// screen pictures' do: a line drawing on white shrinks about as well so,
// in a fraction of zlib's time even at its level 1.
void write_png(cairo_surface_t* surface, std::string& bytes) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || width <= 0 || height <= 0) throw std::runtime_error("cairo: the image has no pixels");
  const auto columns = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> image_data;
  try {
    image_data = deflate_rows(
        columns * 3, static_cast<std::size_t>(height), [data, stride, columns](std::size_t y, std::uint8_t* row) {
          // CAIRO_FORMAT_RGB24: one native 32-bit word a pixel, x R G B from the top.
          const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
          // A copy of its own, which no store through `row` could change: the
          // captured one would be read again after every pixel.
          const std::size_t pixels_in_row = columns;
          std::size_t x = 0;
          if constexpr (std::endian::native == std::endian::little) {
            // x R G B turned round is B G R x; shifted down, its four bytes in
            // memory are R G B 0, and the 0 is written over by the next pixel.
            for (; x + 1 < pixels_in_row; ++x, row += 3) {
              const std::uint32_t rgb = __builtin_bswap32(pixels[x]) >> 8;
              std::memcpy(row, &rgb, sizeof rgb);
            }
          }
          for (; x < pixels_in_row; ++x, row += 3) {
            const std::uint32_t p = pixels[x];
            row[0] = static_cast<std::uint8_t>(p >> 16);
            row[1] = static_cast<std::uint8_t>(p >> 8);
            row[2] = static_cast<std::uint8_t>(p);
          }
        });
  } catch (const std::invalid_argument& error) {
    throw std::runtime_error(std::string("the picture: ") + error.what());
  }
  std::string error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool written = [&] {
    if (!png || !info) return false;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &bytes, append_png, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), image_data.data(), image_data.size());
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
  }();
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (!written) throw std::runtime_error("libpng: " + (error.empty() ? std::string("out of memory") : error));
}

}  // namespace

void use_picture_font(cairo_t* cr) {
  // Made once and kept for the life of the process, as the module is.
  static cairo_font_face_t* const face = []() -> cairo_font_face_t* {
    FT_Library library = nullptr;
    FT_Face ft_face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &ft_face) != 0) {
      FT_Done_FreeType(library);
      return nullptr;
    }
    cairo_font_face_t* made = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
    if (cairo_font_face_status(made) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(made);
      FT_Done_Face(ft_face);
      FT_Done_FreeType(library);
      return nullptr;
    }
    return made;
  }();
  if (face) {
    cairo_set_font_face(cr, face);
  } else {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }
  // Outlines as drawn, without the font's hinting programs: running them
  // for each glyph was a tenth of a plot's time, and the SVG has none.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

std::string cairo_picture(double width_pt, double height_pt, PlotFormat format,
                          const std::function<void(cairo_t*)>& draw) {
  std::string bytes;
  Pixels pixels;  // outlives the surface drawn in it
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface;
  if (format == PlotFormat::svg) {
    surface.reset(cairo_svg_surface_create_for_stream(append, &bytes, width_pt, height_pt));
  } else {
    const int width = static_cast<int>(width_pt);
    const int height = static_cast<int>(height_pt);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride <= 0 || height <= 0) throw std::runtime_error("cairo: a picture of no size");
    pixels = Pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    surface.reset(cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, width, height, stride));
  }
  check(cairo_surface_status(surface.get()));
  {
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    check(cairo_status(cr.get()));
    draw(cr.get());
    check(cairo_status(cr.get()));
  }
  if (format == PlotFormat::png) {
    write_png(surface.get(), bytes);
  } else {
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()));
  }
  return bytes;
}

}  // namespace qn
