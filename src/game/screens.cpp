/*
 * Shows a full-screen picture by name, through one shared routine that sets the mode, blacks the
 * palette, decodes the file and then sets the picture's own palette. File name, error flag and
 * palette pass through shared variables in video, so each call overwrites those of the one before.
 */
#include "game/screens.h"

#include <algorithm>
#include <string_view>

#include "runtime/console.h"
#include "runtime/stop.h"
#include "scores/scenes.h"
#include "video/pcx.h"

namespace game {
namespace {

constexpr uint8_t GraphicsMode = 0x13;
constexpr uint8_t TextMode = 0x03;

void ShowPicture(std::string_view fileName) {
  video::PcxFileName.Assign(fileName);
  video::SetVideoMode(GraphicsMode);
  // Black while the picture is decoded into the visible frame buffer, so it never shows
  // half drawn.
  static const video::Palette BlackPalette = video::ReservePalette();
  std::fill(BlackPalette.Bytes().begin(), BlackPalette.Bytes().end(), uint8_t{0});
  video::SetPalette(BlackPalette);
  video::LoadPcx(video::PcxFileName.View());
  if (video::PcxError == 1) {
    video::SetVideoMode(TextMode);
    runtime::WriteConsoleLine("File error!");
    runtime::StopProgram(0);
  }
  video::SetPalette(video::PcxPalette);
}

}  // namespace

void ShowTitlePicture() { ShowPicture("WYRMBIT.DAT"); }
void ShowMenuPicture() { ShowPicture("MMENU.DAT"); }
// The name is taken from CurrentScene at the time of the call, so the scene must be chosen before.
void ShowScenePicture() { ShowPicture(scores::CurrentScene.pictureFile.View()); }
void ShowGameOverPicture() { ShowPicture("QT.DAT"); }

}  // namespace game
