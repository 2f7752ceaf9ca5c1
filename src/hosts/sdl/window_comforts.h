// The window's comforts: the sounds of the game's events, what is drawn over the picture
// (host/comforts/comfort_overlay.h) and the settings screen, opened and closed with F2, a key
// the game never gets. While it is open the game stands still and every key is the screen's.
// F3 mutes and unmutes at any time. Each change is kept at once through WindowOptions'
// save_settings; house rules changed here apply from the next start.
//
// The window host calls WatchGame at every Present, TakeComfortKey for each key-down before
// the game's keys, and DrawComfortsOver after the picture is scaled.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "host/comforts/comforts.h"
#include "host/comforts/game_view.h"
#include "host/render/picture_layout.h"
#include "host/render/scale.h"
#include "hosts/sdl/window_sound.h"

namespace host::sdl {

struct ComfortState {
  comforts::Settings settings;
  std::function<std::string(const comforts::Settings&)> save;  // empty or the reason it failed
  comforts::GameView last_view;
  bool open = false;  // the settings screen
  int selected = 0;
  std::string note;  // the last save's failure
  SoundState sound;
};

// As the window opens: the sound device, when sounds are wanted, so that a missing one is
// said at the start.
void StartComforts(ComfortState& comforts);
// Compares the game with its last view and plays the sounds of what happened.
void WatchGame(ComfortState& comforts);
// A key the player typed for the game: the menus click.
void GameKeyTyped(ComfortState& comforts);
// True when the key was the comforts' own (F2, F3, any key while the screen is open).
bool TakeComfortKey(ComfortState& comforts, const SDL_KeyboardEvent& key);
// Whether anything is drawn over the picture now.
bool DrawsOver(const ComfortState& comforts);
void DrawComfortsOver(const ComfortState& comforts, const render::RgbxBuffer& out, const render::Rect& picture,
                      const SDL_PixelFormat* format);

}  // namespace host::sdl
