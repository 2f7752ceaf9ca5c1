// What the PC's keyboard would have put in the BIOS buffer for a key pressed on the page,
// told from the browser's KeyboardEvent: the character and scan code of a US keyboard, as the
// window gives them. Keys that make no text (arrows, function keys, the navigation block)
// are known by the key's place (KeyboardEvent.code); typed text by what it typed
// (KeyboardEvent.key), in code page 437, so a player's own layout types its own letters.
//
// Called by the web host for every keydown the page passes on, repeats included (the PC's
// typematic repeat gave new keys too).
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/keyboard.h"

namespace host::web {

enum class KeyAction : uint8_t {
  None,              // nothing reaches the game; the browser may have the key
  Key,               // key goes into the buffer
  Break,             // Ctrl+Break (Ctrl+Pause) or Ctrl+C
  ToggleFullscreen,  // Alt+Enter, the page's own
};

struct KeyTranslation {
  KeyAction action = KeyAction::None;
  pc::keyboard::Key key;
  // The browser's own use of the key is stopped: true for the keys the game needs (arrows,
  // Backspace, Tab, Enter, F1-F10, text), false for Ctrl or Alt with a letter, which reach
  // the game and still do what the browser does with them (Ctrl+R reloads, say).
  bool keep_from_browser = false;
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_graph = false;  // a layout's AltGr: its text counts as typed text
};

// key and code are KeyboardEvent.key and KeyboardEvent.code, as UTF-8.
KeyTranslation TranslateKeyDown(std::string_view key, std::string_view code, Modifiers modifiers);

}  // namespace host::web
