/*
 * Turns SDL's key and text events into PC keys, which go to the game at once or wait in a queue
 * while it sleeps. A key-down that may still make text is parked in held_key: text that follows
 * replaces it, and a flush types it when none came. Everything is kept in the caller's InputState.
 */
#include "hosts/sdl/window_input.h"

#include <utility>

#include "host/host.h"
#include "hosts/sdl/key_translation.h"

namespace host::sdl {
namespace {

void Deliver(InputState& input, pc::keyboard::Key key) {
  if (input.replaying) return;
  if (input.sleeping) {
    input.keys_during_sleep.push_back(key);
  } else {
    host::TypeKey(key);  // a full buffer loses the key, as the PC's did
  }
}

// Does not look at replaying, so a break also gets through a recording. Several breaks during one
// sleep become one, since a flag holds them.
void RaiseBreak(InputState& input) {
  if (input.sleeping) {
    input.break_during_sleep = true;
  } else {
    host::TypeBreak();
  }
}

// A key of the player's: neither a modifier nor one of the window's own.
bool PlayersKey(KeyAction action, SDL_Keycode sym) {
  return action != KeyAction::ToggleFullscreen && action != KeyAction::Screenshot && action != KeyAction::Pause &&
         !IsModifier(sym);
}

}  // namespace

void DeliverKey(InputState& input, pc::keyboard::Key key) { Deliver(input, key); }

void BeginSleep(InputState& input) {
  input.sleeping = true;
  input.keys_during_sleep.clear();
  input.break_during_sleep = false;
}

void EndSleep(InputState& input) {
  // Must come while sleeping is still set: the held key then joins the queue behind earlier keys
  // instead of being typed ahead of them.
  FlushHeldKey(input);
  input.sleeping = false;
  for (const pc::keyboard::Key key : input.keys_during_sleep) host::TypeKey(key);
  input.keys_during_sleep.clear();
  // The break goes in after the queued keys, even if it was pressed before some of them.
  if (std::exchange(input.break_during_sleep, false)) host::TypeBreak();
}

bool IsModifier(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

WindowKey TakeKeyDown(InputState& input, const SDL_KeyboardEvent& key) {
  // A key that ended a pause may have made no text; its leftover flag would eat this key's text.
  input.swallow_text = false;
  const KeyTranslation translation = TranslateKeyDown(key.keysym.sym, key.keysym.scancode, key.keysym.mod);
  if (input.paused && PlayersKey(translation.action, key.keysym.sym)) {
    input.paused = false;
    if (translation.action == KeyAction::Break) {
      RaiseBreak(input);
    } else {
      input.swallow_text = true;
    }
    return WindowKey::Resume;
  }
  switch (translation.action) {
    case KeyAction::None:
      break;
    case KeyAction::Key:
      Deliver(input, translation.key);
      break;
    case KeyAction::KeyUnlessText:
      // Overwrites a key already held, which is why a flush must precede each key-down.
      input.held_key = translation.key;
      break;
    case KeyAction::Break:
      RaiseBreak(input);
      break;
    case KeyAction::ToggleFullscreen:
      // Auto-repeat is ignored, or holding the keys down would switch back and forth.
      if (!key.repeat) return WindowKey::ToggleFullscreen;
      break;
    case KeyAction::Screenshot:
      if (!key.repeat) return WindowKey::Screenshot;
      break;
    case KeyAction::Pause:
      input.paused = true;
      return WindowKey::Pause;
  }
  return WindowKey::None;
}

bool EndsEndScreen(const SDL_KeyboardEvent& key) {
  return PlayersKey(TranslateKeyDown(key.keysym.sym, key.keysym.scancode, key.keysym.mod).action, key.keysym.sym);
}

void TakeText(InputState& input, const char* utf8) {
  input.held_key.reset();  // the key that was held back made this text
  if (std::exchange(input.swallow_text, false)) return;
  for (const pc::keyboard::Key key : TranslateText(utf8)) Deliver(input, key);
}

void FlushHeldKey(InputState& input) {
  if (input.held_key) Deliver(input, *input.held_key);
  input.held_key.reset();
}

}  // namespace host::sdl
