/*
 * Overwrites two palette entries, the worm's and the food's, with colours chosen on a game's first
 * frame and kept until play ends or the comfort is turned off.
 */
#include "host/comforts/cue_palette.h"

#include <array>

namespace host::comforts {

void CuePalette::Apply(render::Palette& palette, std::span<const uint8_t> picture, const GameView& view, bool on) {
  if (!on || view.screen != pc::screen::Screen::Play) {
    chosen_.reset();
    return;
  }
  // Choosing only once keeps the colours steady while the picture changes.
  if (!chosen_) {
    std::array<uint8_t, 768> rgb{};
    for (size_t i = 0; i < palette.size(); ++i) {
      rgb[3 * i] = palette[i].red;
      rgb[3 * i + 1] = palette[i].green;
      rgb[3 * i + 2] = palette[i].blue;
    }
    const std::array<uint8_t, 2> cue_indices = {view.wormColour, view.foodColour};
    chosen_ = render::ChooseCueColours(picture, rgb, cue_indices);
  }
  palette[view.wormColour] = chosen_->worm;
  palette[view.foodColour] = chosen_->food;
}

}  // namespace host::comforts
