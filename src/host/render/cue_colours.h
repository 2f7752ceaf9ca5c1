// Colours for what a player must find at a glance (the worm, its head, the food dot) that
// players with normal vision and with each of the three common colour-vision deficiencies
// tell apart from each other and from every colour of the scene under them. Hosts draw
// them over the picture (never into the game's frame buffer) when the player asks for it,
// with a shape cue beside, so that colour is never the only channel. A host chooses them
// once for each picture a game is played on.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "host/render/display.h"

namespace host::render {

struct CueColours {
  Rgb worm, head, food;
};

enum class Vision { Normal, Protan, Deutan, Tritan };
inline constexpr std::array<Vision, 4> Visions = {Vision::Normal, Vision::Protan, Vision::Deutan, Vision::Tritan};

// How far apart two colours look to a viewer with that vision: the CIE 1976 colour
// difference (delta E*ab) after the simulation of Machado, Oliveira and Fernandes (2009)
// at full severity.
double SeenDifference(Rgb a, Rgb b, Vision vision);

// The least SeenDifference a choice keeps, under every vision, between any two of its
// colours and between each of them and the picture's colours. About ten times the
// difference most viewers just notice (2.3), because the worm is a line one pixel of the
// picture wide and small marks need far larger differences than areas to be told apart.
inline constexpr double CueDifference = 20.0;

// The three colours, of a fixed set of candidates, that keep the largest least difference
// from each other and from the colours that the picture's indices show through its palette
// (8-bit RGB, entry 0 red first); the indices that the cues will be drawn over (the worm's,
// the food's) are left out of the picture's colours.
CueColours ChooseCueColours(std::span<const uint8_t> picture, std::span<const uint8_t, 768> palette,
                            std::span<const uint8_t> cue_indices);

}  // namespace host::render
