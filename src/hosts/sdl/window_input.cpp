#include "hosts/sdl/window_input.h"

#include <utility>

#include "host/realtime/realtime_core.h"
#include "hosts/sdl/key_translation.h"

namespace host::sdl {
namespace {

// A key of the player's: neither a modifier nor one of the window's own.
bool PlayersKey(KeyAction action, SDL_Keycode sym) {
  return action != KeyAction::ToggleFullscreen && action != KeyAction::Screenshot && action != KeyAction::Pause &&
         !IsModifier(sym);
}

}  // namespace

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
  input.swallow_text = false;
  const KeyTranslation translation = TranslateKeyDown(key.keysym.sym, key.keysym.scancode, key.keysym.mod);
  if (input.paused && PlayersKey(translation.action, key.keysym.sym)) {
    input.paused = false;
    if (translation.action == KeyAction::Break) {
      realtime::TypeBreak();
    } else {
      input.swallow_text = true;
    }
    return WindowKey::Resume;
  }
  switch (translation.action) {
    case KeyAction::None:
      break;
    case KeyAction::Key:
      realtime::TypeKey(translation.key);
      break;
    case KeyAction::KeyUnlessText:
      input.held_key = translation.key;
      break;
    case KeyAction::Break:
      realtime::TypeBreak();
      break;
    case KeyAction::ToggleFullscreen:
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
  for (const pc::keyboard::Key key : TranslateText(utf8)) realtime::TypeKey(key);
}

void FlushHeldKey(InputState& input) {
  if (input.held_key) realtime::TypeKey(*input.held_key);
  input.held_key.reset();
}

}  // namespace host::sdl
