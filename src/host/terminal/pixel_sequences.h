#pragma once
#include "host/terminal/pixel_picture.h"

typedef struct ChafaTermInfo ChafaTermInfo;

namespace qn {

// Whether `term_info` can start an image in `protocol`; without that sequence
// chafa prints nothing at all for the picture.
bool has_pixel_sequences(const ChafaTermInfo* term_info, PixelProtocol protocol);

// The terminal description to draw `protocol` with: `detected` (owned, may be
// null) as it is when it already knows the protocol, or with what it lacks
// filled in from chafa's generic sequences. A terminal picked by hand
// (QUARNELIS_GRAPHICS=pixels, an xterm started as a VT340) is often one
// chafa's database does not credit with pixels.
ChafaTermInfo* term_info_for_pixels(ChafaTermInfo* detected, PixelProtocol protocol);

}  // namespace qn
