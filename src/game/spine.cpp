/*
 * Starts the program in a fixed order and then repeats menu, game and game over without end.
 * Start-up makes the data files plain before it reads the scores or shows a picture. Each round of
 * the outer loop resets the play state, lets RunMainMenu hold until a game is chosen, and steps
 * the worm until play::State.dead is 1. ResetGame puts the modules back one by one.
 */
#include "game/spine.h"

#include "files/data_forms.h"
#include "files/scrambler.h"
#include "game/data_files.h"
#include "game/main_menu.h"
#include "game/speed.h"
#include "pc/screen.h"
#include "play/play_state.h"
#include "play/worm.h"
#include "runtime/console.h"
#include "runtime/keyboard.h"
#include "runtime/numbers.h"
#include "runtime/setup.h"
#include "scores/game_over.h"
#include "scores/high_scores.h"
#include "scores/house_rules.h"
#include "scores/scenes.h"
#include "video/frame_buffer.h"
#include "video/pcx.h"
#include "video/rom_font.h"
#include "video/screens.h"

namespace game {

void RunProgram() {
  runtime::StartConsole();
  video::InitPcx();
  runtime::InitRuntimeSetup();

  LoadKnownForms();
  // The score table is one of these files, so the loop has to finish before LoadHighScores reads
  // it.
  for (std::string_view file : ScrambledFiles) UnscrambleIfScrambled(file, files::ScrambleKey());
  // Key 1 in the menu starts a game without a visit to the scene menu, so a scene must be set
  // beforehand.
  scores::CurrentScene.displayName.Assign("CITY");
  scores::CurrentScene.pictureFile.Assign("CITY.PCX");
  scores::LoadHighScores();
  AskSpeed();
  video::ShowTitlePicture();
  pc::screen::Show(pc::screen::Screen::Title);
  runtime::WaitKey();

  for (;;) {
    play::ResetPlayState();
    video::FetchRomFont();
    RunMainMenu();
    scores::ShowScenePicture();
    play::DrawPlayField();
    pc::screen::Show(pc::screen::Screen::Play);
    do {
      play::PlaceFood();
      play::CountFrame();
      play::StepWorm();
    } while (play::State.dead != 1);
    video::ClearScreen();
    scores::RunGameOver();
  }
}

void ResetGame() {
  runtime::ResetConsoleServices();
  runtime::ResetKeyboardServices();
  runtime::ResetRuntimeSetup();
  runtime::SetRandomSeed(0);
  video::ResetFrameBuffer();
  video::ResetPcx();
  video::ResetRomFont();
  files::ResetScrambler();
  play::ResetPlayModule();
  scores::ResetScenes();
  scores::ResetHighScores();
  scores::ResetGameOver();
  scores::ResetHouseRules();
  files::ResetDataForms();
}

}  // namespace game
