/*
 * Runs the interactive drawing stages against a host with no display or keyboard, and saves the
 * screen at the moment it first waits for an entry. The stages draw on a Screen, which calls the
 * host back; the host writes the PNG then.
 */
#include "commands/result_picture.h"

#include <exception>
#include <stdexcept>

#include "host/screen_picture.h"
#include "present/design_context.h"
#include "present/presentation_stages.h"

namespace qn {
namespace {

// Writes the picture straight from the surface when the parts list starts to
// wait (Enter would scroll it), then answers Enter.
class WaitingPictureHost : public Host {
 public:
  WaitingPictureHost(std::FILE* file, const std::filesystem::path& name) : file_(file), name_(name) {}

  void show(const Screen&) override {}
  Key read_key() override { return keys::enter; }
  void discard_type_ahead() override {}
  void sound_bell() override {}
  void entry_waiting(const Screen& screen) override {
    // Only the first wait is pictured; later ones leave the file alone.
    if (written_) return;
    written_ = true;
    try {
      write_palette_png(surface_of(screen), file_, name_);
    } catch (...) {
      // Held until the stages have returned, when rethrow_failure throws it to the caller.
      failure_ = std::current_exception();
    }
  }
  void rethrow_failure() const {
    if (failure_) std::rethrow_exception(failure_);
    if (!written_) throw std::logic_error("the result screen never waited for Enter");
  }

 private:
  std::FILE* file_;
  // A reference, so the path must outlive the host.
  const std::filesystem::path& name_;
  bool written_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void write_result_picture(const DesignRecord& record, std::FILE* file, const std::filesystem::path& name) {
  WaitingPictureHost host(file, name);
  Screen screen(host);
  // The stages get a copy, leaving the caller's const record untouched.
  DesignRecord drawn = record;
  DesignContext context{screen, drawn, {}};
  if (record.kind == DesignKind::adjustable) {
    draw_adjustable_schematic(context);
    print_parts_list_adjustable(context);
  } else {
    draw_fixed_schematic(context);
    print_parts_list_fixed(context);
  }
  host.rethrow_failure();
}

}  // namespace qn
