#include "plot/cairo/cairo_output.h"

#include <cairo-svg.h>

#include <memory>
#include <stdexcept>

namespace qn {
namespace {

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

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
}

}  // namespace

std::string cairo_picture(double width_pt, double height_pt, PlotFormat format,
                          const std::function<void(cairo_t*)>& draw) {
  std::string bytes;
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      format == PlotFormat::svg
          ? cairo_svg_surface_create_for_stream(append, &bytes, width_pt, height_pt)
          : cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width_pt), static_cast<int>(height_pt)));
  check(cairo_surface_status(surface.get()));
  {
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    check(cairo_status(cr.get()));
    draw(cr.get());
    check(cairo_status(cr.get()));
  }
  if (format == PlotFormat::png) {
    check(cairo_surface_write_to_png_stream(surface.get(), append, &bytes));
  } else {
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()));
  }
  return bytes;
}

}  // namespace qn
