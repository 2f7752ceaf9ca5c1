// The keys as the PC's BIOS gives them for keys that type no plain character: the
// navigation block, the function keys, and letters, digits and signs held with Ctrl or Alt.
// Every host's key translation asks here, so a key reaches the game the same from any host.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/keyboard.h"

namespace host::script {

enum class NavigationKey : uint8_t { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete };

// None where the BIOS drops the key: with Alt, or with Ctrl on a key that has no Ctrl code.
std::optional<pc::keyboard::Key> BiosNavigationKey(NavigationKey key, bool ctrl, bool alt);
// index 0 .. 10 for F1 .. F11.
pc::keyboard::Key BiosFunctionKey(int index, bool shift, bool ctrl, bool alt);
// character is what the key's place makes on a US keyboard ('a' .. 'z', digits, signs); none
// for a combination the BIOS drops or without Ctrl or Alt.
std::optional<pc::keyboard::Key> BiosCombinedKey(char character, bool ctrl, bool alt);

}  // namespace host::script
