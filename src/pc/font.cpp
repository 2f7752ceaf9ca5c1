#include "pc/font.h"

namespace pc {
// Being drawn; every glyph blank until then.
const std::array<uint8_t, 256 * 8> Font8x8{};
}  // namespace pc
