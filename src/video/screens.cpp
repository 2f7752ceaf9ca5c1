#include "video/screens.h"

#include <algorithm>

#include "runtime/console.h"
#include "runtime/stop.h"
#include "video/pcx.h"

namespace video {

void ShowPicture(std::string_view fileName) {
  PcxFileName.Assign(fileName);
  SetVideoMode(GraphicsMode);
  // Black while the picture is decoded into the visible frame buffer, so it never shows
  // half drawn.
  static const Palette BlackPalette = ReservePalette();
  std::fill(BlackPalette.Bytes().begin(), BlackPalette.Bytes().end(), uint8_t{0});
  SetPalette(BlackPalette);
  LoadPcx(PcxFileName.View());
  if (PcxError == 1) {
    SetVideoMode(TextMode);
    runtime::WriteConsoleLine("File error!");
    runtime::StopProgram(0);
  }
  SetPalette(PcxPalette);
}

void ShowTitlePicture() { ShowPicture("WYRMBIT.DAT"); }
void ShowMenuPicture() { ShowPicture("MMENU.DAT"); }
void ShowGameOverPicture() { ShowPicture("QT.DAT"); }

}  // namespace video
