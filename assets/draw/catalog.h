// Every picture and table the game ships with.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "draw/picture.h"

namespace assets {

// The title (WYRMBIT.DAT), the main menu (MMENU.DAT) and the game over (QT.DAT).
void DrawTitle(Picture& picture);
void DrawMainMenu(Picture& picture);
void DrawGameOver(Picture& picture);

struct SceneSource {
  std::string_view displayName;  // at most 8 characters
  std::string_view pictureFile;  // at most 12 characters
  void (*draw)(Picture&);
};

// In the order of the scene menu; CITY first, the scene every start begins with.
std::span<const SceneSource> Scenes();

// SCENES.DAT and the first SCORES.DAT, CR LF lines.
std::string SceneListText();
std::string HighScoresText();

}  // namespace assets
