/*
 * Turns names into keys and keys into script tokens through one table, searched from the front
 * both ways. KeyNamed wants the exact name. KeyToken takes the first entry that counts as the same
 * key, and falls back to a bare character or a number.
 */
#include "host/script/key_names.h"

#include <array>

namespace host::script {
namespace {

using pc::keyboard::Key;

constexpr Key Extended(uint8_t scan) { return {0, scan}; }
Key Typed(uint8_t character) { return {character, pc::keyboard::ScanCodeOf(character)}; }

struct NamedKey {
  std::string_view name;
  Key key;
};

// The arrows and function keys make no character: 0, then the scan code.
const std::array<NamedKey, 23> named_keys = {{
    {"up", Extended(72)},     {"down", Extended(80)},  {"left", Extended(75)},
    {"right", Extended(77)},  {"enter", {13, 28}},     {"esc", {27, 1}},
    {"bksp", {8, 14}},        {"tab", {9, 15}},        {"space", {32, 57}},
    {"f1", Extended(59)},     {"f2", Extended(60)},    {"f3", Extended(61)},
    {"f4", Extended(62)},     {"f5", Extended(63)},    {"f6", Extended(64)},
    {"f7", Extended(65)},     {"f8", Extended(66)},    {"f9", Extended(67)},
    {"f10", Extended(68)},    {"alt-f10", Extended(113)}, {"hash", Typed('#')},
    {"lt", Typed('<')},       {"quote", Typed('"')},
}};

// {13, 28} and {13, 0} are the same key, but {0, 72} and {0, 80} differ.
bool SameForTheGame(Key a, Key b) {
  if (a.character != b.character) return false;
  return a.character != 0 || a.scan == b.scan;
}

}  // namespace

std::optional<Key> KeyNamed(std::string_view name) {
  for (const NamedKey& named : named_keys) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

std::string KeyToken(Key key) {
  // The names go first because, when a script is read, a bare # starts a comment, a bare " a text
  // and a bare < a name.
  for (const NamedKey& named : named_keys) {
    // Appended, not "<" + name: GCC 12's -O3 warns falsely (-Wrestrict) of that prepend.
    if (SameForTheGame(named.key, key)) return std::string("<").append(named.name).append(">");
  }
  if (key.character == 0) return "<ext:" + std::to_string(key.scan) + ">";
  // Bytes from 128 up go out as numbers, since alone they would not be UTF-8: 200 gives
  // <ascii:200>.
  if (key.character > ' ' && key.character < 127) return std::string(1, char(key.character));
  return "<ascii:" + std::to_string(key.character) + ">";
}

}  // namespace host::script
