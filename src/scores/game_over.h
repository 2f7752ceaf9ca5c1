// The game-over screen with the score and the scene, and the hall-of-fame entry.
#pragma once

#include "runtime/short_text.h"

namespace scores {

// The last name typed at the hall-of-fame prompt.
extern ShortText<15> PlayerName;

// After every game, on a cleared screen: shows the result, waits for q, puts a result that
// beats an entry in that entry's place after asking for a name, and saves the table.
void RunGameOver();
// Asks for the name of a new entry and leaves it in PlayerName.
void AskPlayerName();

void ResetGameOver();

}  // namespace scores
