// Words a host draws over the window's picture, outside the game's frame buffer: notices
// (paused, how the game ended), a status line, key hints, pickers, a settings screen. They
// are drawn into the host's window-sized buffer after the picture is scaled into it, with
// the PC's own 8 x 8 font, so they are never in a dump, a recording or the game's picture.
// Pixels are Rgbx (scale.h's byte order). Hosts call these for each frame they draw.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/render/picture_layout.h"
#include "host/render/scale.h"

namespace host::render {

// Each dot of the font as scale x scale pixels: the game's own text size at the picture's
// size (its height over 200), at least 1.
int OverlayScale(const Rect& picture);

// One line of code page 437 text at (x, y), ink on a box of paper one dot wider on each side;
// clipped to the buffer. The box drawn, in the buffer's pixels (before clipping).
Rect DrawOverlayText(const RgbxBuffer& out, int x, int y, int scale, std::string_view cp437, uint32_t ink,
                     uint32_t paper);

enum class OverlayPlace { Top, Bottom, Centre };

// Lines stacked in one box, centred across the picture at its top, bottom or middle, at
// OverlayScale, or smaller where the widest line would not fit across the picture. The box drawn.
Rect DrawOverlayBox(const RgbxBuffer& out, const Rect& picture, std::span<const std::string> cp437_lines,
                    OverlayPlace place, uint32_t ink, uint32_t paper);

}  // namespace host::render
