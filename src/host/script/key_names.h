// The names of keys in key scripts (<enter>, <up>, <f1>, ...). The script parser reads them
// and the recording writer writes them, so a recorded key reads back as the same key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pc/keyboard.h"

namespace host::script {

// The key that <name> types; name in lower case, without the angle brackets. None for an
// unknown name and for "ctrl-break", which is no key.
std::optional<pc::keyboard::Key> KeyNamed(std::string_view name);

// The token that types key: its <name>, the character itself, <ascii:N> or <ext:N>. Only
// an extended key's scan code counts (the game reads no other), so 'q' with any scan code
// is "q".
std::string KeyToken(pc::keyboard::Key key);

}  // namespace host::script
