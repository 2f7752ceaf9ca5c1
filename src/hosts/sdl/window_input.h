// The window's keys on their way to the game. The window host hands each keyboard event to
// these functions as it takes it from SDL; they make PC keys of it (key_translation.h) and
// type them through the real-time core (realtime::TypeKey, which holds them during a sleep
// and drops them while a recording types), or tell the host which of the window's own keys
// it was.
//
// Pause stops the game as the PC's Pause key did: the next key goes on and is not given to
// the game (nor the text it makes); a break ends the pause and is given.
#pragma once

#include <SDL.h>

#include <optional>

#include "pc/keyboard.h"

namespace host::sdl {

struct InputState {
  std::optional<pc::keyboard::Key> held_key;  // a key-down whose text may still follow
  bool paused = false;     // Pause was pressed: the next key goes on
  bool swallow_text = false;  // the text of the key that ended a pause is not the game's
};

// The keys that belong to the window, not to the game; Resume: the key that ended a pause.
enum class WindowKey { None, ToggleFullscreen, Screenshot, Pause, Resume };

// Shift, Ctrl, Alt and the lock keys make no key of their own: they neither end a pause
// nor the end screen.
bool IsModifier(SDL_Keycode sym);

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
