// The program's icon: the worm and a food dot on a night-blue tile. wyrmbit-draw-data
// --icons draws it afresh at every size of the desktop's icon theme, so that the small
// sizes stay sharp instead of being scaled down from a big one.
#pragma once

#include <array>

#include "image/png_file.h"

namespace assets {

inline constexpr std::array<int, 7> IconSizes{16, 24, 32, 48, 64, 128, 256};
// The installed page's (its manifest's): web/icon-N.png.
inline constexpr std::array<int, 2> WebIconSizes{192, 512};

// A size x size picture with a transparent surround.
image::RgbaImage DrawIcon(int size);

}  // namespace assets
