#include "commands/result_picture.h"

#include <exception>

#include "design/design_context.h"
#include "host/screen_picture.h"
#include "present/presentation_stages.h"

namespace qn {
namespace {

// Writes the picture straight from the surface when the parts list starts to
// wait (Enter would scroll it), then answers Enter.
class WaitingPictureHost : public Host {
 public:
  explicit WaitingPictureHost(const std::filesystem::path& path) : path_(path) {}

  void show(const Screen&) override {}
  Key read_key() override { return keys::enter; }
  void discard_type_ahead() override {}
  void sound_bell() override {}
  void entry_waiting(const Screen& screen) override {
    if (written_) return;
    written_ = true;
    try {
      write_palette_png(surface_of(screen), path_);
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  void rethrow_failure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  const std::filesystem::path& path_;
  bool written_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void write_result_picture(DesignKind kind, const DesignRecord& record, const std::filesystem::path& path) {
  WaitingPictureHost host(path);
  Screen screen(host);
  DesignRecord drawn = record;
  DesignContext context{screen, drawn, {}};
  if (kind == DesignKind::adjustable) {
    draw_adjustable_schematic(context);
    print_parts_list_adjustable(context);
  } else {
    draw_fixed_schematic(context);
    print_parts_list_fixed(context);
  }
  host.rethrow_failure();
}

}  // namespace qn
