#include "commands/result_picture.h"

#include "design/design_context.h"
#include "present/presentation_stages.h"

namespace qn {
namespace {

// Takes the picture when the parts list starts to wait, then answers Enter.
class WaitingPictureHost : public Host {
 public:
  void show(const Screen&) override {}
  Key read_key() override { return keys::enter; }
  void discard_type_ahead() override {}
  void sound_bell() override {}
  void entry_waiting(const Screen& screen) override {
    if (!taken_) {
      picture_ = picture_of(screen);
      taken_ = true;
    }
  }
  Picture take() { return std::move(picture_); }

 private:
  Picture picture_;
  bool taken_ = false;
};

}  // namespace

Picture result_picture(DesignKind kind, const DesignRecord& record) {
  WaitingPictureHost host;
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
  return host.take();
}

}  // namespace qn
