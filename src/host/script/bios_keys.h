// The keys as the PC's BIOS gives them for keys that type no plain character: the
// navigation block, the function keys, Enter, Esc, Backspace and Tab, and letters, digits
// and signs held with Ctrl or Alt; and which keys break the game off. Every host's key
// translation asks here, so a key reaches the game the same from any host, and the key
// scripts' names (key_names.h) type the same codes.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/keyboard.h"

namespace host::script {

enum class NavigationKey : uint8_t { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete };
enum class ControlKey : uint8_t { Enter, Escape, Backspace, Tab };
// The keys that break off with Ctrl: the Pause key (Ctrl+Pause is the PC's Break) and C.
enum class BreakKey : uint8_t { Pause, C };

// None where the BIOS drops the key: with Alt, or with Ctrl on a key that has no Ctrl code.
std::optional<pc::keyboard::Key> BiosNavigationKey(NavigationKey key, bool ctrl, bool alt);
// index 0 .. 10 for F1 .. F11.
pc::keyboard::Key BiosFunctionKey(int index, bool shift, bool ctrl, bool alt);
// None where the BIOS drops the key: Esc and Backspace with Alt, Tab with Ctrl or Alt (the
// desktop's own too), Enter with Alt (the hosts' fullscreen).
std::optional<pc::keyboard::Key> BiosControlKey(ControlKey key, bool shift, bool ctrl, bool alt);
// Whether the key held so breaks the game off instead of typing (Ctrl+C with Alt is no break:
// a layout's AltGr may make text of it).
bool BiosBreaks(BreakKey key, bool ctrl, bool alt);
// character is what the key's place makes on a US keyboard ('a' .. 'z', digits, signs); none
// for a combination the BIOS drops or without Ctrl or Alt.
std::optional<pc::keyboard::Key> BiosCombinedKey(char character, bool ctrl, bool alt);

}  // namespace host::script
