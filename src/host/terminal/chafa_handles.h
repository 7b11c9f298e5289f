#pragma once
#include <chafa.h>

#include <memory>

namespace qn {

// chafa's objects, each released by its own call when its owner goes.
struct ChafaRelease {
  void operator()(ChafaCanvasConfig* p) const { chafa_canvas_config_unref(p); }
  void operator()(ChafaCanvas* p) const { chafa_canvas_unref(p); }
  void operator()(ChafaTermInfo* p) const { chafa_term_info_unref(p); }
  void operator()(GString* p) const { g_string_free(p, TRUE); }
};

using CanvasConfigHandle = std::unique_ptr<ChafaCanvasConfig, ChafaRelease>;
using CanvasHandle = std::unique_ptr<ChafaCanvas, ChafaRelease>;
using TermInfoHandle = std::unique_ptr<ChafaTermInfo, ChafaRelease>;
using GStringHandle = std::unique_ptr<GString, ChafaRelease>;

}  // namespace qn
