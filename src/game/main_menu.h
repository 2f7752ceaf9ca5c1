// The main menu between games: 1 plays, 2 picks a scene, 3 shows the scores, 4 quits.
#pragma once

#include <array>
#include <string_view>

#include "files/data_file_names.h"

namespace game {

// The data files kept scrambled while the game is not running, in the order in which
// start-up and the quit walk them.
inline constexpr std::array<std::string_view, 4> ScrambledFiles = {"WYRMBIT.DAT", "MMENU.DAT", "QT.DAT",
                                                                   files::ScoreFileName};

// Returns once key 1 has set the startGame flag; key 4 ends the process.
void RunMainMenu();

}  // namespace game
