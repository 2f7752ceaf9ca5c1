// What the PC's keyboard would have put in the BIOS buffer for a key pressed in the window:
// the character and scan code of a US keyboard, read through the BIOS's plain keyboard
// service (an extended key is character 0 and its scan code; grey keys are not told apart
// from the keypad's). The window's input (window_input.cpp) asks for each key event.
//
// A key that makes text arrives only as text (SDL_TEXTINPUT), so a letter never comes twice;
// a key that makes none arrives only from its key-down. Ctrl and Alt combinations come from
// the key-down, but a layout's AltGr can make text out of them ("@" on a Finnish keyboard is
// AltGr+2): such a key is kept back until the next event shows whether text followed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace host::sdl {

enum class KeyAction {
  None,              // nothing reaches the game (a modifier, a key whose text follows)
  Key,               // key goes into the buffer
  KeyUnlessText,     // key goes into the buffer unless the next event is text
  Break,             // Ctrl-Break or Ctrl-C
  ToggleFullscreen,  // Alt+Enter, the window's own
  Screenshot,        // F12, the window's own
  Pause,             // Pause: the window stops the game until the next key
};

struct KeyTranslation {
  KeyAction action = KeyAction::None;
  pc::keyboard::Key key;
};

// Called for each SDL_KEYDOWN, repeats included (the PC's typematic repeat gave new keys too).
KeyTranslation TranslateKeyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod);

// Called for each SDL_TEXTINPUT: each character in code page 437 with the scan code a US
// keyboard gives it; characters the code page lacks are dropped.
std::vector<pc::keyboard::Key> TranslateText(std::string_view utf8);

}  // namespace host::sdl
