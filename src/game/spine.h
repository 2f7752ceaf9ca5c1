// The program's entry: the start order, then the endless main cycle of main menu, game
// and game-over screen. It never returns; the process ends by a thrown pc::ProcessEnd.
#pragma once

namespace game {

[[noreturn]] void RunProgram();

// Starts every module of the game afresh (tests).
void ResetGame();

}  // namespace game
