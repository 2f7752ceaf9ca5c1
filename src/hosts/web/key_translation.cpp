#include "hosts/web/key_translation.h"

#include <array>
#include <optional>

#include "host/script/bios_keys.h"
#include "pc/cp437.h"

namespace host::web {
namespace {

using pc::keyboard::Key;

KeyTranslation Extended(uint8_t scan) { return {KeyAction::Key, Key{0, scan}, true}; }

using host::script::NavigationKey;

// A key name of the keypad with Num Lock off is the same word as the grey key's code
// ("ArrowUp", "Home").
struct NavigationName {
  std::string_view name;
  NavigationKey key;
};

constexpr std::array<NavigationName, 10> NavigationNames{{
    {"ArrowUp", NavigationKey::Up},
    {"ArrowDown", NavigationKey::Down},
    {"ArrowLeft", NavigationKey::Left},
    {"ArrowRight", NavigationKey::Right},
    {"Home", NavigationKey::Home},
    {"End", NavigationKey::End},
    {"PageUp", NavigationKey::PageUp},
    {"PageDown", NavigationKey::PageDown},
    {"Insert", NavigationKey::Insert},
    {"Delete", NavigationKey::Delete},
}};

std::optional<NavigationKey> NavigationOf(std::string_view name) {
  for (const NavigationName& navigation : NavigationNames) {
    if (navigation.name == name) return navigation.key;
  }
  return std::nullopt;
}

KeyTranslation TranslateNavigation(NavigationKey navigation, Modifiers modifiers) {
  const std::optional<Key> key = host::script::BiosNavigationKey(navigation, modifiers.ctrl, modifiers.alt);
  return key ? KeyTranslation{KeyAction::Key, *key, true} : KeyTranslation{};
}

// "F1" .. "F11": 0 .. 10; none for any other code.
std::optional<int> FunctionKeyIndex(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return std::nullopt;
  int number = 0;
  for (const char c : code.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 11) return std::nullopt;
  return number - 1;
}

// The character a key's place makes on a US keyboard, for Ctrl and Alt combinations, which
// the BIOS tells by the key and not by the layout's letter.
std::optional<char> UsCharacterOf(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return char(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  if (code == "BracketLeft") return '[';
  if (code == "BracketRight") return ']';
  if (code == "Backslash") return '\\';
  if (code == "Space") return ' ';
  return std::nullopt;
}

// A key that types a character, held with Alt or Ctrl. The browser keeps its own use of
// these (Ctrl+R, Alt+F), so the player is never locked into the page.
KeyTranslation CombinedPrintable(char character, Modifiers modifiers) {
  const std::optional<Key> key = host::script::BiosCombinedKey(character, modifiers.ctrl, modifiers.alt);
  return key ? KeyTranslation{KeyAction::Key, *key, false} : KeyTranslation{KeyAction::None, {}, false};
}

// The one character that key names, or none when key is a name ("Shift", "Dead") or not
// a single character of UTF-8.
std::optional<char32_t> SingleCharacter(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const auto lead = uint8_t(key[0]);
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || key.size() != length) return std::nullopt;
  char32_t code_point = length == 1 ? lead : char32_t(lead & (0x7F >> length));
  for (size_t k = 1; k < length; ++k) {
    const auto next = uint8_t(key[k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  return code_point;
}

}  // namespace

KeyTranslation TranslateKeyDown(std::string_view key, std::string_view code, Modifiers modifiers) {
  // A layout's AltGr makes text; on some systems it also reports Ctrl and Alt.
  const bool alt_graph = modifiers.alt_graph || (modifiers.ctrl && modifiers.alt);
  Modifiers held = modifiers;
  if (alt_graph) held.ctrl = held.alt = false;

  if (held.alt && (code == "Enter" || code == "NumpadEnter")) return {KeyAction::ToggleFullscreen, {}, true};
  // Ctrl+Pause is the PC's Break key; browsers name it Pause or Cancel.
  if (held.ctrl && (code == "Pause" || key == "Pause" || key == "Cancel")) return {KeyAction::Break, {}, true};
  if (held.ctrl && !held.alt && (code == "KeyC" || key == "c" || key == "C")) return {KeyAction::Break, {}, true};

  if (const std::optional<int> index = FunctionKeyIndex(code)) {
    return {KeyAction::Key, host::script::BiosFunctionKey(*index, held.shift, held.ctrl, held.alt), true};
  }

  if (code == "Enter" || code == "NumpadEnter") return {KeyAction::Key, Key{uint8_t(held.ctrl ? 10 : 13), 28}, true};
  if (code == "Escape") return held.alt ? KeyTranslation{} : KeyTranslation{KeyAction::Key, Key{27, 1}, true};
  if (code == "Backspace") {
    return held.alt ? KeyTranslation{} : KeyTranslation{KeyAction::Key, Key{uint8_t(held.ctrl ? 127 : 8), 14}, true};
  }
  if (code == "Tab") {
    if (held.alt || held.ctrl) return {};  // the browser's and the desktop's own
    return held.shift ? Extended(15) : KeyTranslation{KeyAction::Key, Key{9, 15}, true};
  }

  if (const std::optional<NavigationKey> navigation = NavigationOf(code)) return TranslateNavigation(*navigation, held);
  const std::optional<char32_t> character = SingleCharacter(key);
  // The keypad with Num Lock off names a navigation key; with it on, it types a digit.
  if (code.substr(0, 6) == "Numpad" && !character) {
    if (const std::optional<NavigationKey> navigation = NavigationOf(key)) return TranslateNavigation(*navigation, held);
    return {};
  }

  if (!character || *character < 0x20 || *character == 0x7F) return {};
  if (held.ctrl || held.alt) {
    if (const std::optional<char> us = UsCharacterOf(code)) return CombinedPrintable(*us, held);
    return {};
  }
  if (const std::optional<uint8_t> cp437 = pc::UnicodeToCp437(*character)) {
    return {KeyAction::Key, Key{*cp437, pc::keyboard::ScanCodeOf(*cp437)}, true};
  }
  return {};
}

}  // namespace host::web
