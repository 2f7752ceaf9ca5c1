#include "scores/scenes.h"

#include "files/data_file_names.h"
#include "pc/screen.h"
#include "runtime/keyboard.h"
#include "runtime/text_file.h"
#include "scores/house_rules.h"
#include "video/frame_buffer.h"
#include "video/rom_font.h"
#include "video/screens.h"

namespace scores {

std::array<SceneEntry, SceneCount> SceneList;
SceneEntry CurrentScene;

namespace {

constexpr uint8_t NameColour = 14;
constexpr uint8_t CursorColour = 10;
constexpr uint16_t CursorX = 5;
constexpr uint16_t FirstCursorY = 5;
constexpr uint16_t LastCursorY = 175;  // scene 18: down moves only from below 170
constexpr uint16_t CursorStep = 10;

constexpr uint8_t KeyDown = 80;
constexpr uint8_t KeyUp = 72;
constexpr uint8_t KeyEnter = 13;

// The cursor is the 2 x 2 square whose lower right pixel is (x, y).
void DrawCursor(uint16_t x, uint16_t y, uint8_t colour) {
  video::PutPixel(uint16_t(x - 1), uint16_t(y - 1), colour);
  video::PutPixel(x, uint16_t(y - 1), colour);
  video::PutPixel(uint16_t(x - 1), y, colour);
  video::PutPixel(x, y, colour);
}

// Where down stops: scene 18, or under the last-scene rule the last scene that names a
// picture (scene 1 when none does), so that Enter never picks an empty slot.
uint16_t LowestCursorY() {
  if (!Rules.lastScene) return LastCursorY;
  int last = 1;
  for (int i = 1; i <= SceneCount; ++i) {
    if (!SceneList[std::size_t(i - 1)].pictureFile.View().empty()) last = i;
  }
  return uint16_t(10 * last - 5);
}

}  // namespace

void ReadSceneList() {
  runtime::TextFile file;
  runtime::OpenTextFile(file, files::SceneListFileName);
  for (SceneEntry& scene : SceneList) {
    runtime::ReadTextLine(file, scene.displayName);
    runtime::ReadTextLine(file, scene.pictureFile);
  }
  runtime::CloseTextFile(file);
}

void RunSceneMenu() {
  pc::screen::Show(pc::screen::Screen::Scenes);
  video::ClearScreen();
  for (int i = 1; i <= SceneCount; ++i) {
    video::DrawText(10, int16_t(10 * i - 9), SceneList[std::size_t(i - 1)].displayName.View(),
                    video::VideoSegment, NameColour);
  }

  // Only the code counts, not the 0 before an extended key: P and H move the cursor too,
  // and an arrow's leading 0 erases and redraws it in the same place.
  uint16_t y = FirstCursorY;
  const uint16_t lowestY = LowestCursorY();
  uint8_t code = 0;
  do {
    const uint16_t drawnY = y;
    DrawCursor(CursorX, drawnY, CursorColour);
    code = runtime::WaitKey();
    if (code == KeyDown && y < lowestY - 5) y = uint16_t(y + CursorStep);
    if (code == KeyUp && y > FirstCursorY) y = uint16_t(y - CursorStep);
    if (code == KeyEnter) CurrentScene = SceneList[std::size_t((y + 5) / 10 - 1)];
    DrawCursor(CursorX, drawnY, 0);
  } while (code != KeyEnter);

  video::ClearScreen();
  video::ShowMenuPicture();
}

void ShowScenePicture() { video::ShowPicture(CurrentScene.pictureFile.View()); }

void ResetScenes() {
  SceneList = {};
  CurrentScene = {};
}

}  // namespace scores
