#include "game/main_menu.h"

#include <string>
#include <utility>

#include "files/scrambler.h"
#include "game/data_files.h"
#include "pc/screen.h"
#include "play/play_state.h"
#include "runtime/console.h"
#include "runtime/keyboard.h"
#include "runtime/stop.h"
#include "scores/high_scores.h"
#include "scores/scenes.h"
#include "video/frame_buffer.h"
#include "video/pcx.h"
#include "video/screens.h"

namespace game {
namespace {

[[noreturn]] void Quit() {
  video::SetVideoMode(video::TextMode);
  // A file that cannot be scrambled stays plain and whole (the next start takes it as it
  // is); the end names each such file, and ends with the first one's DOS code rather than 0.
  uint16_t failure = 0;
  std::string report;
  for (std::string_view file : ScrambledFiles) {
    const uint16_t code = ScrambleIfPlain(file, files::ScrambleKey());
    if (code == 0) continue;
    if (failure == 0) failure = code;
    if (!report.empty()) report += '\n';
    report += runtime::DataFileFailure(code, file, "cannot be scrambled, so it stays plain and whole");
  }
  pc::screen::Show(pc::screen::Screen::Credits);
  runtime::WriteConsoleLine("CODED BY: KaLo");
  runtime::WriteConsoleLine("GRAPHICS: KaLo");
  if (failure != 0) runtime::StopWithReport(failure, std::move(report));
  runtime::StopProgram(0);
}

}  // namespace

void RunMainMenu() {
  video::ClearScreen();
  video::ShowMenuPicture();
  // The picture is not drawn again here: the scene menu and the score table put it back
  // themselves before they return.
  do {
    // The scene menu and the score table come back here.
    pc::screen::Show(pc::screen::Screen::Menu);
    const uint8_t key = runtime::WaitKey();
    if (key == '1') {
      play::State.startGame = 1;
    } else if (key == '2') {
      scores::ReadSceneList();
      scores::RunSceneMenu();
    } else if (key == '3') {
      scores::ShowHighScores();
    } else if (key == '4') {
      Quit();
    }
  } while (play::State.startGame != 1);
}

}  // namespace game
