#include "scores/game_over.h"

#include <algorithm>
#include <cstddef>

#include "pc/screen.h"
#include "play/play_state.h"
#include "runtime/console.h"
#include "runtime/keyboard.h"
#include "runtime/numbers.h"
#include "scores/high_scores.h"
#include "scores/house_rules.h"
#include "scores/scenes.h"
#include "video/frame_buffer.h"
#include "video/rom_font.h"
#include "video/screens.h"

namespace scores {

ShortText<15> PlayerName;

namespace {

constexpr uint8_t ResultColour = 145;
constexpr uint8_t PromptColour = 14;
constexpr uint8_t EchoColour = 4;
constexpr uint8_t LowerCaseQ = 113;
constexpr uint8_t UpperCaseQ = 81;

bool LeavesGameOver(uint8_t code) { return code == LowerCaseQ || (Rules.capitalQ && code == UpperCaseQ); }

}  // namespace

void RunGameOver() {
  video::ShowGameOverPicture();
  pc::screen::Show(pc::screen::Screen::GameOver);
  const int16_t total = play::State.totalScore;
  const ShortText<255> scoreText(runtime::IntegerToText(total));
  // Both rows lie below the screen and land on it by the 16-bit wrap of the offsets:
  // (70, 229) draws at (134, 24) and (40, 247) at (104, 42).
  video::DrawText(70, 229, scoreText.View(), video::VideoSegment, ResultColour);
  video::DrawText(40, 247, CurrentScene.displayName.View(), video::VideoSegment, ResultColour);

  while (!LeavesGameOver(runtime::WaitKey())) {
  }

  // The first entry beaten takes the result in its place, and an equal score is not beaten.
  // Nothing below it moves, unless the push-down rule moves them down one to keep the
  // beaten result.
  for (size_t k = 0; k < HighScoreTable.size(); ++k) {
    if (HighScoreTable[k].score < total) {
      AskPlayerName();
      if (Rules.pushDown) {
        std::move_backward(HighScoreTable.begin() + std::ptrdiff_t(k), HighScoreTable.end() - 1, HighScoreTable.end());
      }
      HighScoreEntry& entry = HighScoreTable[k];
      entry.score = total;
      entry.scoreText = scoreText;
      entry.name = PlayerName;
      entry.sceneName = CurrentScene.displayName;
      break;
    }
  }
  SaveHighScores();
}

void AskPlayerName() {
  pc::screen::Show(pc::screen::Screen::Name);
  video::ClearScreen();
  video::DrawText(20, 20, "YOU MADE IT TO THE HALL OF FAME!", video::VideoSegment, PromptColour);
  video::DrawText(70, 30, "ENTER YOUR NAME:", video::VideoSegment, PromptColour);
  // The console keeps the background bits of its start-up screen, none on the black
  // screen the game starts on, so the echo is colour 4 of the game-over palette.
  runtime::SetTextColour(EchoColour);
  runtime::MoveCursor(11, 6);  // the cell at pixel (80, 40), below the prompt
  runtime::ReadConsoleLine(PlayerName);
}

void ResetGameOver() { PlayerName = {}; }

}  // namespace scores
