// The clear-colours comfort: while a game is played, the worm's and the food's palette
// entries are shown in colours that normal vision and the three common colour-vision
// deficiencies tell apart from each other and from the scene (host/render/cue_colours.h),
// and the head is marked in a third; the marks of the food ring give the shape beside the
// colour. Only the palette a host shows the picture with changes: the game's DAC, frame
// buffer, files and recordings stay as they are. The window and the page hold one each and
// apply it to every frame they show.
#pragma once

#include <optional>
#include <span>

#include "host/comforts/game_view.h"
#include "host/render/cue_colours.h"
#include "host/render/display.h"

namespace host::comforts {

class CuePalette {
 public:
  // Recolours palette, the colours the picture is about to be shown with, when on and the
  // game is at play; the colours are chosen afresh as each game begins, from its picture
  // (the palette indices shown) and the palette as the game set it.
  void Apply(render::Palette& palette, std::span<const uint8_t> picture, const GameView& view, bool on);
  // The colours in use; none outside play or while off.
  const std::optional<render::CueColours>& Chosen() const { return chosen_; }

 private:
  std::optional<render::CueColours> chosen_;
};

}  // namespace host::comforts
