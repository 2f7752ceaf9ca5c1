#include "scores/high_scores.h"

#include <string_view>

#include "pc/dos.h"
#include "pc/process.h"
#include "runtime/keyboard.h"
#include "runtime/numbers.h"
#include "runtime/stop.h"
#include "runtime/text_file.h"
#include "video/frame_buffer.h"
#include "video/rom_font.h"
#include "video/screens.h"

namespace scores {

std::array<HighScoreEntry, HighScoreCount> HighScoreTable;

namespace {

constexpr std::string_view ScoreFileName = "SCORES.DAT";
// Where the new table is written before it takes the old one's place.
constexpr std::string_view NewScoreFileName = "SCORES.NEW";

constexpr uint8_t TableColour = 14;
constexpr uint16_t AccessDenied = 5;
// The failure report's location for putting the new table in place.
constexpr uint16_t ReplaceLocation = 0x0401;

// The low 16 bits of the number, read as signed; 0 for a line that is not a number.
int16_t ScoreOf(const ShortText<255>& scoreText) {
  return int16_t(uint16_t(runtime::TextToInteger(scoreText.View()).value));
}

void ReadEntry(runtime::TextFile& file, HighScoreEntry& entry) {
  runtime::ReadTextLine(file, entry.name);
  runtime::ReadTextLine(file, entry.scoreText);
  runtime::ReadTextLine(file, entry.sceneName);
}

// A failed call always leaves its code; should it leave 0, the stop must still not look
// like a success.
[[noreturn]] void StopOnDosFailure() {
  const uint16_t code = pc::dos::GetExtendedError().code;
  runtime::StopWithFailure(code != 0 ? code : AccessDenied, ReplaceLocation);
}

}  // namespace

void LoadHighScores() {
  runtime::TextFile file;
  runtime::OpenTextFile(file, ScoreFileName);
  for (HighScoreEntry& entry : HighScoreTable) {
    ReadEntry(file, entry);
    entry.score = ScoreOf(entry.scoreText);
  }
  runtime::CloseTextFile(file);
}

void ShowHighScores() {
  video::ClearScreen();
  runtime::TextFile file;
  runtime::OpenTextFile(file, ScoreFileName);
  int16_t y = 10;
  for (HighScoreEntry& entry : HighScoreTable) {
    ReadEntry(file, entry);
    video::DrawText(10, y, entry.name.View(), video::VideoSegment, TableColour);
    video::DrawText(130, y, entry.scoreText.View(), video::VideoSegment, TableColour);
    video::DrawText(220, y, entry.sceneName.View(), video::VideoSegment, TableColour);
    entry.score = ScoreOf(entry.scoreText);
    y = int16_t(y + 10);
  }
  runtime::CloseTextFile(file);
  runtime::WaitKey();
  video::ShowMenuPicture();
}

void SaveHighScores() {
  try {
    runtime::TextFile file;
    runtime::CreateTextFile(file, NewScoreFileName);
    for (const HighScoreEntry& entry : HighScoreTable) {
      runtime::WriteTextLine(file, entry.name.View());
      runtime::WriteIntegerLine(file, entry.score);
      runtime::WriteTextLine(file, entry.sceneName.View());
    }
    runtime::CloseTextFile(file);
    // In one step: SCORES.DAT is the old table until the new one is wholly there.
    if (!pc::dos::Replace(NewScoreFileName, ScoreFileName)) StopOnDosFailure();
  } catch (const pc::ProcessEnd&) {
    // The stop has run its exit chain and closed the files; a half-written new table is
    // not left behind beside the old one.
    pc::dos::Delete(NewScoreFileName);
    throw;
  }
}

void ResetHighScores() { HighScoreTable = {}; }

}  // namespace scores
