/*
 * Converts between keys and their names through one table, filled with the BIOS codes. KeyNamed
 * searches it by name and KeyToken by key, so both directions agree; for a key without a name
 * KeyToken falls back on the character itself or on a number.
 */
#include "host/script/key_names.h"

#include <array>
#include <vector>

#include "host/script/bios_keys.h"

namespace host::script {
namespace {

using pc::keyboard::Key;

Key Typed(uint8_t character) { return {character, pc::keyboard::ScanCodeOf(character)}; }

struct NamedKey {
  std::string_view name;
  Key key;
};

// The codes are the BIOS's (bios_keys.h), so a named key types what the same key pressed in
// a window or on the page gives.
const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> named = [] {
    // Without modifiers these calls have a key to return, so the optionals are dereferenced
    // unchecked.
    std::vector<NamedKey> keys = {
        {"up", *BiosNavigationKey(NavigationKey::Up, false, false)},
        {"down", *BiosNavigationKey(NavigationKey::Down, false, false)},
        {"left", *BiosNavigationKey(NavigationKey::Left, false, false)},
        {"right", *BiosNavigationKey(NavigationKey::Right, false, false)},
        {"enter", *BiosControlKey(ControlKey::Enter, false, false, false)},
        {"esc", *BiosControlKey(ControlKey::Escape, false, false, false)},
        {"bksp", *BiosControlKey(ControlKey::Backspace, false, false, false)},
        {"tab", *BiosControlKey(ControlKey::Tab, false, false, false)},
        {"space", Typed(' ')},
    };
    constexpr std::array<std::string_view, 10> function_names = {"f1", "f2", "f3", "f4", "f5",
                                                                 "f6", "f7", "f8", "f9", "f10"};
    for (size_t i = 0; i < function_names.size(); ++i) {
      keys.push_back({function_names[i], BiosFunctionKey(int(i), false, false, false)});
    }
    keys.push_back({"alt-f10", BiosFunctionKey(9, false, false, true)});
    // These three signs open a comment, a name and a text in a script, so as keys they must be
    // written by name.
    keys.push_back({"hash", Typed('#')});
    keys.push_back({"lt", Typed('<')});
    keys.push_back({"quote", Typed('"')});
    return keys;
  }();
  return named;
}

// The scan code is ignored when there is a character, so Ctrl+[ (27, 26) matches Esc (27, 1) and
// is written as esc.
bool SameForTheGame(Key a, Key b) {
  if (a.character != b.character) return false;
  return a.character != 0 || a.scan == b.scan;
}

}  // namespace

std::optional<Key> KeyNamed(std::string_view name) {
  for (const NamedKey& named : NamedKeys()) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

std::string KeyToken(Key key) {
  for (const NamedKey& named : NamedKeys()) {
    // Appended, not "<" + name: GCC 12's -O3 warns falsely (-Wrestrict) of that prepend.
    if (SameForTheGame(named.key, key)) return std::string("<").append(named.name).append(">");
  }
  if (key.character == 0) return "<ext:" + std::to_string(key.scan) + ">";
  // Space and the signs with names were already found in the table. Control codes and 127 upwards
  // go out as numbers: Ctrl+A becomes ascii:1.
  if (key.character > ' ' && key.character < 127) return std::string(1, char(key.character));
  return "<ascii:" + std::to_string(key.character) + ">";
}

}  // namespace host::script
