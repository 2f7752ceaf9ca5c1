/*
 * Checks how a browser's keydown becomes a PC key. Each row of a table gives TranslateKeyDown the
 * event's key text, its physical key code and the modifiers held, and states the action,
 * character, scan code and browser handling that must come back. A second test sends the common
 * keys through the same function and compares them with what KeyNamed returns for the names used
 * in key scripts. The two tests share the modifier constants and keep no state between rows, so
 * rows can be added in any order.
 */
#include "hosts/web/key_translation.h"

#include <gtest/gtest.h>

#include <optional>

#include "host/script/key_names.h"

namespace host::web {
namespace {

// The values are positional: shift, ctrl, alt, AltGr. A change in the order of the fields of
// Modifiers would silently give these constants other meanings.
constexpr Modifiers None{};
constexpr Modifiers Shift{true, false, false, false};
constexpr Modifiers Ctrl{false, true, false, false};
constexpr Modifiers Alt{false, false, true, false};
constexpr Modifiers AltGraph{false, false, false, true};
constexpr Modifiers CtrlAlt{false, true, true, false};

struct KeyCase {
  const char* what;
  // The text the layout produced, in UTF-8, or the name of a key without text. It decides letters:
  // "q" typed on KeyA gives scan 16, the scan of Q, not 30.
  const char* key;
  const char* code;
  Modifiers held;
  KeyAction action;
  uint8_t character;
  // With character 0 the scan alone identifies the key, as 72 does for up. A 0 here beside a real
  // character means that the scan is not checked.
  uint8_t scan;
  // True for nearly every key the game takes, so that the page does not scroll or move its focus
  // as well. Ctrl or Alt with a letter or digit reaches both sides, except Ctrl+C, which breaks.
  bool keep_from_browser;
};

const KeyCase key_cases[] = {
    {"a letter types itself", "a", "KeyA", None, KeyAction::Key, 'a', 30, true},
    {"shifted, its capital", "A", "KeyA", Shift, KeyAction::Key, 'A', 30, true},
    {"the layout's letter, not the key's place", "q", "KeyA", None, KeyAction::Key, 'q', 16, true},
    {"a letter of code page 437", "\xC3\xA4", "Quote", None, KeyAction::Key, 0x84, 0, true},
    {"a character the code page lacks", "\xE2\x82\xAC", "KeyE", None, KeyAction::None, 0, 0, false},
    {"space", " ", "Space", None, KeyAction::Key, ' ', 57, true},
    {"a dead key waits for its letter", "Dead", "BracketLeft", None, KeyAction::None, 0, 0, false},
    {"a modifier alone", "Shift", "ShiftLeft", Shift, KeyAction::None, 0, 0, false},
    {"up", "ArrowUp", "ArrowUp", None, KeyAction::Key, 0, 72, true},
    {"down", "ArrowDown", "ArrowDown", None, KeyAction::Key, 0, 80, true},
    {"ctrl left", "ArrowLeft", "ArrowLeft", Ctrl, KeyAction::Key, 0, 115, true},
    {"ctrl up is dropped by the plain service", "ArrowUp", "ArrowUp", Ctrl, KeyAction::None, 0, 0, false},
    {"alt up is dropped too", "ArrowUp", "ArrowUp", Alt, KeyAction::None, 0, 0, false},
    {"keypad 8 without num lock", "ArrowUp", "Numpad8", None, KeyAction::Key, 0, 72, true},
    {"keypad 8 with num lock", "8", "Numpad8", None, KeyAction::Key, '8', 9, true},
    {"keypad 5 without num lock", "Clear", "Numpad5", None, KeyAction::None, 0, 0, false},
    {"enter", "Enter", "Enter", None, KeyAction::Key, 13, 28, true},
    {"keypad enter", "Enter", "NumpadEnter", None, KeyAction::Key, 13, 28, true},
    {"ctrl enter", "Enter", "Enter", Ctrl, KeyAction::Key, 10, 28, true},
    {"alt enter is the page's fullscreen", "Enter", "Enter", Alt, KeyAction::ToggleFullscreen, 0, 0, true},
    {"escape", "Escape", "Escape", None, KeyAction::Key, 27, 1, true},
    {"backspace", "Backspace", "Backspace", None, KeyAction::Key, 8, 14, true},
    {"tab", "Tab", "Tab", None, KeyAction::Key, 9, 15, true},
    {"shift tab", "Tab", "Tab", Shift, KeyAction::Key, 0, 15, true},
    {"ctrl tab is the browser's", "Tab", "Tab", Ctrl, KeyAction::None, 0, 0, false},
    {"f1", "F1", "F1", None, KeyAction::Key, 0, 59, true},
    {"f10", "F10", "F10", None, KeyAction::Key, 0, 68, true},
    {"alt f10", "F10", "F10", Alt, KeyAction::Key, 0, 113, true},
    {"f11", "F11", "F11", None, KeyAction::Key, 0, 133, true},
    {"f12 is the browser's", "F12", "F12", None, KeyAction::None, 0, 0, false},
    {"ctrl pause breaks", "Pause", "Pause", Ctrl, KeyAction::Break, 0, 0, true},
    {"as some browsers name it", "Cancel", "Pause", Ctrl, KeyAction::Break, 0, 0, true},
    {"ctrl c breaks", "c", "KeyC", Ctrl, KeyAction::Break, 0, 0, true},
    {"ctrl with a letter goes to the game and the browser", "r", "KeyR", Ctrl, KeyAction::Key, 18, 19, false},
    {"alt with a letter by its place", "x", "KeyX", Alt, KeyAction::Key, 0, 45, false},
    {"alt with a digit", "1", "Digit1", Alt, KeyAction::Key, 0, 120, false},
    {"altgr makes text", "@", "Digit2", AltGraph, KeyAction::Key, '@', 3, true},
    {"ctrl and alt together are altgr", "@", "Digit2", CtrlAlt, KeyAction::Key, '@', 3, true},
};

TEST(WebKeyTranslation, GivesThePcKeyOfEachKeydown) {
  for (const KeyCase& c : key_cases) {
    const KeyTranslation translation = TranslateKeyDown(c.key, c.code, c.held);
    EXPECT_EQ(translation.action, c.action) << c.what;
    EXPECT_EQ(translation.keep_from_browser, c.keep_from_browser) << c.what;
    // The other actions carry no key to compare; the zeros in their rows are only fillers.
    if (c.action != KeyAction::Key) continue;
    EXPECT_EQ(translation.key.character, c.character) << c.what;
    // Only the code page 437 letter (0x84, scan 0) skips this check.
    if (c.scan != 0 || c.character == 0) {
      EXPECT_EQ(translation.key.scan, c.scan) << c.what;
    }
  }
}

// The keys a player presses give what the key scripts' names type, so a browser session and
// a script that names the same keys play alike.
TEST(WebKeyTranslation, AgreesWithTheKeyScriptNames) {
  const struct {
    const char* name;
    const char* key;
    const char* code;
    Modifiers held;
  } named[] = {
      {"up", "ArrowUp", "ArrowUp", None},     {"down", "ArrowDown", "ArrowDown", None},
      {"left", "ArrowLeft", "ArrowLeft", None}, {"right", "ArrowRight", "ArrowRight", None},
      {"enter", "Enter", "Enter", None},      {"esc", "Escape", "Escape", None},
      {"bksp", "Backspace", "Backspace", None}, {"tab", "Tab", "Tab", None},
      {"space", " ", "Space", None},          {"f1", "F1", "F1", None},
      {"f10", "F10", "F10", None},            {"alt-f10", "F10", "F10", Alt},
  };
  for (const auto& n : named) {
    const std::optional<pc::keyboard::Key> scripted = host::script::KeyNamed(n.name);
    // Stops the test on an unknown name, since scripted is dereferenced below.
    ASSERT_TRUE(scripted) << n.name;
    const KeyTranslation typed = TranslateKeyDown(n.key, n.code, n.held);
    ASSERT_EQ(typed.action, KeyAction::Key) << n.name;
    EXPECT_EQ(typed.key.character, scripted->character) << n.name;
    // Enter or space is settled by its character. Up and down both have character 0, so only their
    // scans, 72 and 80, tell them apart.
    if (scripted->character == 0) {
      EXPECT_EQ(typed.key.scan, scripted->scan) << n.name;
    }
  }
}

}  // namespace
}  // namespace host::web
