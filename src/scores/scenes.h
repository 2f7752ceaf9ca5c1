// The scene list from SCENES.DAT and the scene menu that picks the next game's scene.
#pragma once

#include <array>

#include "runtime/short_text.h"

namespace scores {

struct SceneEntry {
  ShortText<8> displayName;
  ShortText<12> pictureFile;
};

inline constexpr int SceneCount = 18;

extern std::array<SceneEntry, SceneCount> SceneList;  // scenes 1 to 18 at 0 to 17
extern SceneEntry CurrentScene;

void ReadSceneList();
void RunSceneMenu();
// The CurrentScene's picture, at the start of every game (see video/screens.h).
void ShowScenePicture();

void ResetScenes();

}  // namespace scores
