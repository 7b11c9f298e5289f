/*
 * Checks a terminal description for the chafa sequences an image protocol needs, and completes or
 * replaces the description when some are missing.
 */
#include "host/terminal/pixel_sequences.h"

#include <chafa.h>

namespace qn {

bool has_pixel_sequences(const ChafaTermInfo* term_info, PixelProtocol protocol) {
  if (!term_info) return false;
  switch (protocol) {
    case PixelProtocol::sixels:
      // The image goes where the cursor was put only while sixel scrolling is off.
      return chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_BEGIN_SIXELS) &&
             chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_END_SIXELS) &&
             chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_DISABLE_SIXEL_SCROLLING) &&
             chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_ENABLE_SIXEL_SCROLLING);
    // Image data travels in chunks, so the chunk's own start and end are needed besides the
    // image's.
    case PixelProtocol::kitty:
      return chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1) &&
             chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_END_KITTY_IMAGE) &&
             chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMAGE_CHUNK) &&
             chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_END_KITTY_IMAGE_CHUNK);
    case PixelProtocol::iterm2:
      return chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE) &&
             chafa_term_info_have_seq(term_info, CHAFA_TERM_SEQ_END_ITERM2_IMAGE);
  }
  return false;
}

// Takes over the caller's reference to `detected` and hands back one reference for the caller to
// release.
ChafaTermInfo* term_info_for_pixels(ChafaTermInfo* detected, PixelProtocol protocol) {
  // A null `detected` fails this check too and goes on to the generic description.
  if (has_pixel_sequences(detected, protocol)) return detected;
  ChafaTermInfo* generic = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  if (!detected) return generic;
  // Changes `detected` in place; sequences it already has are kept.
  chafa_term_info_supplement(detected, generic);
  // The fallback came with its own reference, which would leak here.
  chafa_term_info_unref(generic);
  return detected;
}

}  // namespace qn
