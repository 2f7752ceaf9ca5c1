/*
 * Turns SDL key presses and text input into the keys the game reads from its keyboard buffer. A
 * key press goes through a chain of tests in TranslateKeyDown, where the first match decides, so
 * the order of the tests matters. Typed characters come separately through TranslateText. Presses
 * that may also produce text are marked KeyUnlessText, so that one stroke does not count twice.
 */
#include "hosts/sdl/key_translation.h"

#include <optional>

#include "host/script/bios_keys.h"
#include "pc/cp437.h"

namespace host::sdl {
namespace {

using pc::keyboard::Key;

using host::script::BreakKey;
using host::script::ControlKey;
using host::script::NavigationKey;

std::optional<ControlKey> ControlOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ControlKey::Enter;
    case SDLK_ESCAPE: return ControlKey::Escape;
    case SDLK_BACKSPACE: return ControlKey::Backspace;
    case SDLK_TAB: return ControlKey::Tab;
    default: return std::nullopt;
  }
}

std::optional<NavigationKey> NavigationOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return NavigationKey::Up;
    case SDLK_DOWN: return NavigationKey::Down;
    case SDLK_LEFT: return NavigationKey::Left;
    case SDLK_RIGHT: return NavigationKey::Right;
    case SDLK_HOME: return NavigationKey::Home;
    case SDLK_END: return NavigationKey::End;
    case SDLK_PAGEUP: return NavigationKey::PageUp;
    case SDLK_PAGEDOWN: return NavigationKey::PageDown;
    case SDLK_INSERT: return NavigationKey::Insert;
    case SDLK_DELETE: return NavigationKey::Delete;
    default: return std::nullopt;
  }
}

// The keypad with Num Lock off is the navigation block; with it on, it types digits.
struct Keypad {
  SDL_Keycode navigation = 0;
  uint8_t digit = 0;
};

std::optional<Keypad> KeypadOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_8: return Keypad{SDLK_UP, '8'};
    case SDLK_KP_2: return Keypad{SDLK_DOWN, '2'};
    case SDLK_KP_4: return Keypad{SDLK_LEFT, '4'};
    case SDLK_KP_6: return Keypad{SDLK_RIGHT, '6'};
    case SDLK_KP_7: return Keypad{SDLK_HOME, '7'};
    case SDLK_KP_1: return Keypad{SDLK_END, '1'};
    case SDLK_KP_9: return Keypad{SDLK_PAGEUP, '9'};
    case SDLK_KP_3: return Keypad{SDLK_PAGEDOWN, '3'};
    case SDLK_KP_0: return Keypad{SDLK_INSERT, '0'};
    case SDLK_KP_PERIOD: return Keypad{SDLK_DELETE, '.'};
    case SDLK_KP_5: return Keypad{0, '5'};
    default: return std::nullopt;
  }
}

// The caller picks the action: Key for the dedicated navigation keys, which make no text, and
// KeyUnlessText for the keypad, which may. A combination with Ctrl or Alt that has no BIOS key
// gives an empty translation.
KeyTranslation TranslateNavigation(SDL_Keycode sym, bool ctrl, bool alt, KeyAction action) {
  const std::optional<NavigationKey> navigation = NavigationOf(sym);
  if (!navigation) return {};
  const std::optional<Key> key = host::script::BiosNavigationKey(*navigation, ctrl, alt);
  return key ? KeyTranslation{action, *key} : KeyTranslation{};
}

// A key that types a character, held with Alt or Ctrl.
KeyTranslation CombinedPrintable(SDL_Keycode sym, bool ctrl, bool alt) {
  // Only printable ASCII goes on, which also keeps the cast to char lossless.
  if (sym < ' ' || sym > '~') return {};
  const std::optional<Key> key = host::script::BiosCombinedKey(char(sym), ctrl, alt);
  return key ? KeyTranslation{KeyAction::KeyUnlessText, *key} : KeyTranslation{};
}

// SDL sets the SDLK_SCANCODE_MASK bit in keycodes that stand for no character, such as the arrows.
// Delete is 127 and lacks that bit, so it is excluded by name. A letter such as é (0xE9) passes
// here but is turned away by CombinedPrintable, and can then only arrive as text.
bool MakesText(SDL_Keycode sym) {
  return sym >= ' ' && sym != SDLK_DELETE && (sym & SDLK_SCANCODE_MASK) == 0;
}

}  // namespace

KeyTranslation TranslateKeyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT;
  const bool ctrl = mod & KMOD_CTRL;
  const bool alt = mod & KMOD_ALT;

  // The window's own keys come first and never reach the game.
  if (sym == SDLK_F12) return {KeyAction::Screenshot, {}};
  // Must come before the control keys, or Alt+Enter would be looked up there as an ordinary Enter.
  if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) return {KeyAction::ToggleFullscreen, {}};
  // Some keyboards name the Pause key by its scan code only.
  const bool pause = sym == SDLK_PAUSE || scancode == SDL_SCANCODE_PAUSE;
  if (pause && host::script::BiosBreaks(BreakKey::Pause, ctrl, alt)) return {KeyAction::Break, {}};
  // Tested ahead of the printable keys, which would otherwise take C with its modifiers as a
  // combined key.
  if (sym == SDLK_c && host::script::BiosBreaks(BreakKey::C, ctrl, alt)) return {KeyAction::Break, {}};
  if (pause) return {KeyAction::Pause, {}};

  // SDL numbers F1 to F11 consecutively, so the subtraction gives 0 for F1 and 10 for F11. F12 has
  // already been taken above.
  if (sym >= SDLK_F1 && sym <= SDLK_F11) {
    return {KeyAction::Key, host::script::BiosFunctionKey(int(sym - SDLK_F1), shift, ctrl, alt)};
  }
  if (const std::optional<ControlKey> control = ControlOf(sym)) {
    const std::optional<Key> key = host::script::BiosControlKey(*control, shift, ctrl, alt);
    return key ? KeyTranslation{KeyAction::Key, *key} : KeyTranslation{};
  }

  if (NavigationOf(sym)) return TranslateNavigation(sym, ctrl, alt, KeyAction::Key);

  if (const std::optional<Keypad> keypad = KeypadOf(sym)) {
    // Shift turns Num Lock round for the moment, as on the PC. With digits on, the digit comes
    // as text; should the desktop's Num Lock state be wrong, text that follows still wins.
    const bool digits = bool(mod & KMOD_NUM) != shift;
    // Num Lock on without Shift, or off with Shift, means digits; on with Shift, or both off,
    // means navigation.
    if (digits) return {};
    // Keypad 5 has no navigation key, so with digits off it does nothing.
    if (keypad->navigation == 0) return {};
    return TranslateNavigation(keypad->navigation, ctrl, alt, KeyAction::KeyUnlessText);
  }

  if (MakesText(sym)) return CombinedPrintable(sym, ctrl, alt);
  return {};
}

// Returns one key per character that code page 437 has, in input order: é (U+00E9) becomes 0x82,
// while € is dropped, so the result can be shorter than the text or empty. The loop needs
// DecodeUtf8 to report a length of at least 1 even for bad bytes, or it would never end.
std::vector<pc::keyboard::Key> TranslateText(std::string_view utf8) {
  std::vector<Key> keys;
  while (!utf8.empty()) {
    const pc::Utf8Char next = pc::DecodeUtf8(utf8);
    utf8.remove_prefix(next.length);  // not UTF-8: skipped
    // Control characters are dropped because Enter, Tab, Escape and Backspace already come through
    // TranslateKeyDown and would be typed twice.
    if (!next.code_point || *next.code_point < 0x20 || *next.code_point == 0x7F) continue;
    if (const std::optional<uint8_t> character = pc::UnicodeToCp437(*next.code_point)) {
      keys.push_back(Key{*character, pc::keyboard::ScanCodeOf(*character)});
    }
  }
  return keys;
}

}  // namespace host::sdl
