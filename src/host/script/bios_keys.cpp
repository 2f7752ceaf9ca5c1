/*
 * Translates a key and the modifiers held with it into a pair of character and scan code, or into
 * none where the combination types nothing. The functions keep no state and do not call one
 * another: they work from constants, a small table and the scan code lookup of pc::keyboard. A key
 * that makes no character carries character 0, and its scan code alone tells it apart.
 */
#include "host/script/bios_keys.h"

#include <array>

namespace host::script {
namespace {

using pc::keyboard::Key;

constexpr Key Extended(uint8_t scan) { return Key{0, scan}; }

struct NavigationCodes {
  uint8_t scan = 0;
  uint8_t ctrl_scan = 0;  // 0: the plain keyboard service drops the key with Ctrl
};

// In the order of NavigationKey.
constexpr std::array<NavigationCodes, 10> Navigation{{
    {72, 0}, {80, 0}, {75, 115}, {77, 116}, {71, 119}, {79, 117}, {73, 132}, {81, 118}, {82, 0}, {83, 0},
}};

}  // namespace

std::optional<Key> BiosNavigationKey(NavigationKey key, bool ctrl, bool alt) {
  // The enum's value is the row number, so the table must keep a row for every NavigationKey, in
  // the enum's order.
  const NavigationCodes codes = Navigation[size_t(key)];
  if (alt) return std::nullopt;
  if (ctrl) return codes.ctrl_scan ? std::optional<Key>(Extended(codes.ctrl_scan)) : std::nullopt;
  return Extended(codes.scan);
}

Key BiosFunctionKey(int index, bool shift, bool ctrl, bool alt) {
  // F1..F10 have four scan codes each, in these blocks; F11 its own four.
  if (index < 10) {
    // Alt wins over Ctrl, and Ctrl over Shift. Each block is ten codes in a row, so Alt+F10 (index
    // 9) is 104 + 9 = 113.
    const int base = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
    return Extended(uint8_t(base + index));
  }
  return Extended(alt ? 139 : ctrl ? 137 : shift ? 135 : 133);
}

std::optional<Key> BiosControlKey(ControlKey key, bool shift, bool ctrl, bool alt) {
  switch (key) {
    case ControlKey::Enter:
      if (alt) return std::nullopt;
      return Key{uint8_t(ctrl ? 10 : 13), 28};
    case ControlKey::Escape:
      if (alt) return std::nullopt;
      return Key{27, 1};
    case ControlKey::Backspace:
      if (alt) return std::nullopt;
      return Key{uint8_t(ctrl ? 127 : 8), 14};
    case ControlKey::Tab:
      if (alt || ctrl) return std::nullopt;
      // Shift+Tab carries no character and is told by scan code 15 alone.
      return shift ? Extended(15) : Key{9, 15};
  }
  return std::nullopt;
}

bool BiosBreaks(BreakKey key, bool ctrl, bool alt) {
  return ctrl && (key == BreakKey::Pause || !alt);
}

std::optional<Key> BiosCombinedKey(char character, bool ctrl, bool alt) {
  const bool letter = character >= 'a' && character <= 'z';
  const auto code = uint8_t(character);
  // Alt is looked at first, so Ctrl changes nothing while Alt is held.
  if (alt) {
    if (letter) return Extended(pc::keyboard::ScanCodeOf(code));
    if (character >= '1' && character <= '9') return Extended(uint8_t(120 + (character - '1')));
    if (character == '0') return Extended(129);
    if (character == '-') return Extended(130);
    if (character == '=') return Extended(131);
    return std::nullopt;
  }
  if (!ctrl) return std::nullopt;
  // Ctrl turns 'a' .. 'z' into 1 .. 26: 'c' gives 99 - 97 + 1 = 3.
  if (letter) return Key{uint8_t(code - 'a' + 1), pc::keyboard::ScanCodeOf(code)};
  switch (character) {
    case '[': return Key{27, 26};
    case ']': return Key{29, 27};
    case '\\': return Key{28, 43};
    case '-': return Key{31, 12};
    case '6': return Key{30, 7};
    case '2': return Key{0, 3};
    case ' ': return Key{' ', 57};
    default: return std::nullopt;
  }
}

}  // namespace host::script
