// The table of 18 results, kept in SCORES.DAT as three lines per entry: the name, the
// score as a decimal integer, the scene's display name.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/short_text.h"

namespace scores {

struct HighScoreEntry {
  ShortText<15> name;
  ShortText<255> scoreText;  // as read, and what the table shows
  int16_t score = 0;         // what comparisons and the file use
  ShortText<8> sceneName;
};

inline constexpr int HighScoreCount = 18;
// Where the new table is written before it takes the old one's place.
inline constexpr std::string_view NewScoreFileName = "SCORES.NEW";

extern std::array<HighScoreEntry, HighScoreCount> HighScoreTable;  // entries 1 to 18 at 0 to 17

// Once at start-up, after the data files are plain and before the speed question.
void LoadHighScores();
// Main menu key 3, in mode 13h over the menu picture: reloads and draws the table, waits
// for a key and shows the menu picture again.
void ShowHighScores();
// After every game. The new table goes to a file beside SCORES.DAT and replaces it only
// once wholly written, so a failure part-way (a full disk) keeps the previous table; the
// failure still stops the program with its report.
void SaveHighScores();

void ResetHighScores();

}  // namespace scores
