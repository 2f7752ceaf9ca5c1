/*
 * Turns SDL key events into PC keys and sends them through Deliver, which drops them during a
 * replay, queues them during a sleep and types them otherwise. A key-down that may yet produce
 * text waits in held_key until TakeText replaces it or FlushHeldKey delivers it. Breaks bypass
 * Deliver, so a replay does not swallow them.
 */
#include "host/sdl/window_input.h"

#include <utility>

#include "host/host.h"
#include "host/sdl/key_translation.h"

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

}  // namespace

void BeginSleep(InputState& input) {
  input.sleeping = true;
  input.keys_during_sleep.clear();
  input.break_during_sleep = false;
}

void EndSleep(InputState& input) {
  // Flushed while sleeping is still true, so the held key joins the queue behind the keys that
  // came before it.
  FlushHeldKey(input);
  input.sleeping = false;
  for (const pc::keyboard::Key key : input.keys_during_sleep) host::TypeKey(key);
  input.keys_during_sleep.clear();
  if (std::exchange(input.break_during_sleep, false)) host::TypeBreak();
}

WindowKey TakeKeyDown(InputState& input, const SDL_KeyboardEvent& key) {
  const KeyTranslation translation = TranslateKeyDown(key.keysym.sym, key.keysym.scancode, key.keysym.mod);
  switch (translation.action) {
    case KeyAction::None:
      break;
    case KeyAction::Key:
      Deliver(input, translation.key);
      break;
    case KeyAction::KeyUnlessText:
      input.held_key = translation.key;
      break;
    case KeyAction::Break:
      if (input.sleeping) {
        input.break_during_sleep = true;
      } else {
        host::TypeBreak();
      }
      break;
    case KeyAction::ToggleFullscreen:
      // Repeats are ignored, or holding the keys down would keep switching back and forth.
      if (!key.repeat) return WindowKey::ToggleFullscreen;
      break;
    case KeyAction::Screenshot:
      if (!key.repeat) return WindowKey::Screenshot;
      break;
  }
  return WindowKey::None;
}

void TakeText(InputState& input, const char* utf8) {
  input.held_key.reset();  // the key that was held back made this text
  for (const pc::keyboard::Key key : TranslateText(utf8)) Deliver(input, key);
}

void FlushHeldKey(InputState& input) {
  if (input.held_key) Deliver(input, *input.held_key);
  input.held_key.reset();
}

}  // namespace host::sdl
