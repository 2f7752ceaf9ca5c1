// The names of the data files that more than one layer opens: the game's readers and
// writers, the start-up's and the quit's scrambling, and the program around the game (its
// data-directory checks, recordings and dumps).
#pragma once

#include <string_view>

namespace files {

inline constexpr std::string_view ScoreFileName = "SCORES.DAT";
inline constexpr std::string_view SceneListFileName = "SCENES.DAT";

}  // namespace files
