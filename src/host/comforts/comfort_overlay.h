// The comforts a host draws over and around the window's picture, after the picture is
// scaled into its buffer: the status line, the ring round the food with the worm's head and
// tail marked, and the English words beside the speed question and the hall of fame. None
// of it touches the game's frame buffer. The window and the page call it for each frame
// they draw.
#pragma once

#include <string>
#include <vector>

#include "host/comforts/comforts.h"
#include "host/comforts/game_view.h"
#include "host/render/picture_layout.h"
#include "host/render/scale.h"

namespace host::comforts {

// The status line's words for a view ("SCORE 1450  DELAY 25 MS  CITY  FASTER IN 20:50");
// empty where the game shows no play.
std::string StatusLine(const GameView& view);
// The English lines beside the screen the view is at; none where there are none.
std::vector<std::string> EnglishLines(const GameView& view);

// The colours drawn with, as pixels of the host's buffer.
struct ComfortColours {
  uint32_t ink, paper, ring, head, tail;
};
using MapColour = uint32_t (*)(uint8_t red, uint8_t green, uint8_t blue, const void* format);
ComfortColours MakeColours(MapColour map, const void* format);
ComfortColours RgbxColours();

// Draws what settings turns on. picture: where the game's picture is in out.
void DrawComforts(const render::RgbxBuffer& out, const render::Rect& picture, const GameView& view,
                  const Settings& settings, const ComfortColours& colours);

// The settings screen's lines: one for each comfort (selected: the row marked), then the
// volume and the keys.
std::vector<std::string> SettingsLines(const Settings& settings, int selected);
inline constexpr int SettingsRows = ComfortCount + 1;  // the comforts, then the volume

}  // namespace host::comforts
