// The full-screen pictures, shown by the game's start-up (the title), the main menu and the
// menus that hand back to it (the menu picture) and the game-over screen. Each one is shown
// in mode 13h, loaded while the palette is black so it shows at once and whole. A picture
// that cannot be loaded ends the program with "File error!" on the text screen and exit
// code 0. The scene picture of each game is scores::ShowScenePicture, beside the scene list.
#pragma once

#include <string_view>

namespace video {

void ShowPicture(std::string_view fileName);
void ShowTitlePicture();     // WYRMBIT.DAT, once at start-up
void ShowMenuPicture();      // MMENU.DAT
void ShowGameOverPicture();  // QT.DAT

}  // namespace video
