// The window's keys on their way to the game. The window host hands each keyboard event to
// these functions as it takes it from SDL; they make PC keys of it (key_translation.h) and
// type them through the host door, or tell the host which of the window's own keys it was.
//
// Keys that come while the game sleeps between frames are held until the sleep ends, so the
// game gets them stamped with the sleep's end, as a headless run of the recording would give
// them. While a recording types, the player's keys are dropped; a break still gets through.
//
// Pause stops the game as the PC's Pause key did: the next key goes on and is not given to
// the game (nor the text it makes); a break ends the pause and is given.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "pc/keyboard.h"

namespace host::sdl {

struct InputState {
  std::optional<pc::keyboard::Key> held_key;  // a key-down whose text may still follow
  bool sleeping = false;                      // the game is in a frame's pause
  std::vector<pc::keyboard::Key> keys_during_sleep;
  bool break_during_sleep = false;
  bool replaying = false;  // a recording types, not the player
  bool paused = false;     // Pause was pressed: the next key goes on
  bool swallow_text = false;  // the text of the key that ended a pause is not the game's
};

// The keys that belong to the window, not to the game; Resume: the key that ended a pause.
enum class WindowKey { None, ToggleFullscreen, Screenshot, Pause, Resume };

// Shift, Ctrl, Alt and the lock keys make no key of their own: they neither end a pause
// nor the end screen.
bool IsModifier(SDL_Keycode sym);

// Called as a frame's pause begins and as it ends (the clock then stands at its end): keys
// and a break that came meanwhile enter at the end.
void BeginSleep(InputState& input);
void EndSleep(InputState& input);

// A key from another device (a pad), typed as a keyboard's key is: held while the game
// sleeps, dropped while a recording types.
void DeliverKey(InputState& input, pc::keyboard::Key key);

// Called for each SDL_TEXTINPUT, and for each SDL_KEYDOWN after FlushHeldKey.
void TakeText(InputState& input, const char* utf8);
WindowKey TakeKeyDown(InputState& input, const SDL_KeyboardEvent& key);
// Called for each SDL_KEYDOWN on the end screen: any key but a modifier and the window's own
// ends it.
bool EndsEndScreen(const SDL_KeyboardEvent& key);
// Called for every event but text and after each batch of events: a held key-down that no
// text followed is a key of its own.
void FlushHeldKey(InputState& input);

}  // namespace host::sdl
