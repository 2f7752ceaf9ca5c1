#include "scores/high_scores.h"

#include <string_view>

#include "files/data_file_names.h"
#include "files/data_forms.h"
#include "pc/screen.h"
#include "runtime/file_steps.h"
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

using files::ScoreFileName;

constexpr uint8_t TableColour = 14;

// The low 16 bits of the number, read as signed; 0 for a line that is not a number.
int16_t ScoreOf(const ShortText<255>& scoreText) {
  return int16_t(uint16_t(runtime::TextToInteger(scoreText.View()).value));
}

void ReadEntry(runtime::TextFile& file, HighScoreEntry& entry) {
  runtime::ReadTextLine(file, entry.name);
  runtime::ReadTextLine(file, entry.scoreText);
  runtime::ReadTextLine(file, entry.sceneName);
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
  pc::screen::Show(pc::screen::Screen::HallOfFame);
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
  // A half-written new table is not left behind beside the old one.
  runtime::WriteOrRemove(NewScoreFileName, [] {
    runtime::TextFile file;
    runtime::CreateTextFile(file, NewScoreFileName);
    for (const HighScoreEntry& entry : HighScoreTable) {
      runtime::WriteTextLine(file, entry.name.View());
      runtime::WriteIntegerLine(file, entry.score);
      runtime::WriteTextLine(file, entry.sceneName.View());
    }
    runtime::CloseTextFile(file);
    // The new table is known as plain before it is in place, so a start after a kill at
    // any point knows the table's form, whichever of the two it finds.
    if (const uint16_t code = files::KnowNextPlainForm(ScoreFileName, NewScoreFileName); code != 0) {
      runtime::StopForDataFile(code, ScoreFileName, "cannot be saved, as FORMS.DAT cannot be written");
    }
    // In one step: SCORES.DAT is the old table until the new one is wholly there.
    runtime::ReplaceFile(NewScoreFileName, ScoreFileName);
  });
}

void ResetHighScores() { HighScoreTable = {}; }

}  // namespace scores
