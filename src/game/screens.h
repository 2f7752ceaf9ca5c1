// The full-screen pictures: each one in mode 13h, loaded while the palette is black so it
// shows at once and whole. A picture that cannot be loaded ends the program with
// "File error!" on the text screen and exit code 0.
#pragma once

namespace game {

void ShowTitlePicture();     // WYRMBIT.DAT, once at start-up
void ShowMenuPicture();      // MMENU.DAT
void ShowScenePicture();     // the current scene's picture, at the start of every game
void ShowGameOverPicture();  // QT.DAT

}  // namespace game
