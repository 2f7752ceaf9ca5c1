/*
 * Checks the translation of SDL key presses and typed text into PC keyboard codes, each a
 * character byte with a scan code. Key presses run through a local table and then a table shared
 * through pc_key_cases, whose browser-style key names are first turned into SDL keycodes. Text
 * takes the other path: UTF-8 goes in and a list of keys comes out. The two paths complement each
 * other, so a press that will arrive as text must give no key here, or one marked KeyUnlessText.
 */
#include "hosts/sdl/key_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "support/fresh_machine.h"
#include "support/pc_key_cases.h"

namespace host::sdl {
namespace {

using KeyTranslationTest = FreshMachine;

// One press and what it must give. character and scan count only when action is Key or
// KeyUnlessText; in the other rows their zeros are fillers that are not compared.
struct KeyCase {
  const char* what;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  // SDL's KMOD bits, ORed together when several modifiers or locks are on.
  uint16_t mod;
  KeyAction action;
  uint8_t character;
  uint8_t scan;
};

// For rows where the keycode alone must settle the result; the two Pause rows give a real scancode
// instead.
constexpr SDL_Scancode Any = SDL_SCANCODE_UNKNOWN;

// Modifiers select a different scan code for the same key: F1 is 59 plain, 84 with shift, 94 with
// ctrl and 104 with alt. Shift and num lock cancel out on the keypad, so 8 with both gives 72, the
// same as with neither. Left and right variants of the modifiers are mixed across the rows, so
// handling only one side fails some of them.
const KeyCase key_cases[] = {
    {"up", SDLK_UP, Any, KMOD_NONE, KeyAction::Key, 0, 72},
    {"down", SDLK_DOWN, Any, KMOD_NONE, KeyAction::Key, 0, 80},
    {"left", SDLK_LEFT, Any, KMOD_NONE, KeyAction::Key, 0, 75},
    {"right", SDLK_RIGHT, Any, KMOD_NONE, KeyAction::Key, 0, 77},
    {"shift does not change an arrow", SDLK_UP, Any, KMOD_LSHIFT, KeyAction::Key, 0, 72},
    {"home", SDLK_HOME, Any, KMOD_NONE, KeyAction::Key, 0, 71},
    {"end", SDLK_END, Any, KMOD_NONE, KeyAction::Key, 0, 79},
    {"page up", SDLK_PAGEUP, Any, KMOD_NONE, KeyAction::Key, 0, 73},
    {"page down", SDLK_PAGEDOWN, Any, KMOD_NONE, KeyAction::Key, 0, 81},
    {"insert", SDLK_INSERT, Any, KMOD_NONE, KeyAction::Key, 0, 82},
    {"delete", SDLK_DELETE, Any, KMOD_NONE, KeyAction::Key, 0, 83},
    {"ctrl left", SDLK_LEFT, Any, KMOD_LCTRL, KeyAction::Key, 0, 115},
    {"ctrl page up", SDLK_PAGEUP, Any, KMOD_RCTRL, KeyAction::Key, 0, 132},
    {"alt up is dropped by the plain service", SDLK_UP, Any, KMOD_LALT, KeyAction::None, 0, 0},
    {"keypad 8 without num lock", SDLK_KP_8, Any, KMOD_NONE, KeyAction::KeyUnlessText, 0, 72},
    {"keypad 2 without num lock", SDLK_KP_2, Any, KMOD_NONE, KeyAction::KeyUnlessText, 0, 80},
    {"keypad 4 without num lock", SDLK_KP_4, Any, KMOD_NONE, KeyAction::KeyUnlessText, 0, 75},
    {"keypad 6 without num lock", SDLK_KP_6, Any, KMOD_NONE, KeyAction::KeyUnlessText, 0, 77},
    {"keypad 9 without num lock", SDLK_KP_9, Any, KMOD_NONE, KeyAction::KeyUnlessText, 0, 73},
    {"keypad period without num lock", SDLK_KP_PERIOD, Any, KMOD_NONE, KeyAction::KeyUnlessText, 0, 83},
    {"keypad 8 with num lock types", SDLK_KP_8, Any, KMOD_NUM, KeyAction::None, 0, 0},
    {"shift turns num lock round", SDLK_KP_8, Any, KMOD_NUM | KMOD_LSHIFT, KeyAction::KeyUnlessText, 0, 72},
    {"enter", SDLK_RETURN, Any, KMOD_NONE, KeyAction::Key, 13, 28},
    {"keypad enter", SDLK_KP_ENTER, Any, KMOD_NUM, KeyAction::Key, 13, 28},
    {"ctrl enter", SDLK_RETURN, Any, KMOD_LCTRL, KeyAction::Key, 10, 28},
    {"escape", SDLK_ESCAPE, Any, KMOD_NONE, KeyAction::Key, 27, 1},
    {"backspace", SDLK_BACKSPACE, Any, KMOD_NONE, KeyAction::Key, 8, 14},
    {"ctrl backspace", SDLK_BACKSPACE, Any, KMOD_LCTRL, KeyAction::Key, 127, 14},
    {"tab", SDLK_TAB, Any, KMOD_NONE, KeyAction::Key, 9, 15},
    {"shift tab", SDLK_TAB, Any, KMOD_RSHIFT, KeyAction::Key, 0, 15},
    {"f1", SDLK_F1, Any, KMOD_NONE, KeyAction::Key, 0, 59},
    {"f10", SDLK_F10, Any, KMOD_NONE, KeyAction::Key, 0, 68},
    {"f11", SDLK_F11, Any, KMOD_NONE, KeyAction::Key, 0, 133},
    {"shift f1", SDLK_F1, Any, KMOD_LSHIFT, KeyAction::Key, 0, 84},
    {"ctrl f1", SDLK_F1, Any, KMOD_LCTRL, KeyAction::Key, 0, 94},
    {"alt f1", SDLK_F1, Any, KMOD_LALT, KeyAction::Key, 0, 104},
    {"alt f10", SDLK_F10, Any, KMOD_LALT, KeyAction::Key, 0, 113},
    {"alt f11", SDLK_F11, Any, KMOD_RALT, KeyAction::Key, 0, 139},
    {"alt x", SDLK_x, Any, KMOD_LALT, KeyAction::KeyUnlessText, 0, 45},
    {"alt q", SDLK_q, Any, KMOD_LALT, KeyAction::KeyUnlessText, 0, 16},
    {"alt 1", SDLK_1, Any, KMOD_LALT, KeyAction::KeyUnlessText, 0, 120},
    {"alt 0", SDLK_0, Any, KMOD_LALT, KeyAction::KeyUnlessText, 0, 129},
    {"ctrl a", SDLK_a, Any, KMOD_LCTRL, KeyAction::KeyUnlessText, 1, 30},
    {"ctrl z", SDLK_z, Any, KMOD_RCTRL, KeyAction::KeyUnlessText, 26, 44},
    {"ctrl open bracket is escape", SDLK_LEFTBRACKET, Any, KMOD_LCTRL, KeyAction::KeyUnlessText, 27, 26},
    {"a letter comes as text", SDLK_a, Any, KMOD_NONE, KeyAction::None, 0, 0},
    {"a shifted letter comes as text", SDLK_a, Any, KMOD_LSHIFT, KeyAction::None, 0, 0},
    {"space comes as text", SDLK_SPACE, Any, KMOD_NONE, KeyAction::None, 0, 0},
    {"a layout's own letter comes as text", SDL_Keycode(0xE4), Any, KMOD_NONE, KeyAction::None, 0, 0},
    {"a modifier alone", SDLK_LSHIFT, Any, KMOD_LSHIFT, KeyAction::None, 0, 0},
    {"ctrl c is break", SDLK_c, Any, KMOD_LCTRL, KeyAction::Break, 0, 0},
    {"ctrl pause is break", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_RCTRL, KeyAction::Break, 0, 0},
    {"pause alone is the window's pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, KeyAction::Pause, 0, 0},
    {"f12 is the screenshot", SDLK_F12, Any, KMOD_NONE, KeyAction::Screenshot, 0, 0},
    {"shifted f12 is the screenshot too", SDLK_F12, Any, KMOD_LSHIFT, KeyAction::Screenshot, 0, 0},
    {"alt enter is fullscreen", SDLK_RETURN, Any, KMOD_LALT, KeyAction::ToggleFullscreen, 0, 0},
};

TEST_F(KeyTranslationTest, KeysGiveTheCodesOfThePcKeyboard) {
  for (const KeyCase& c : key_cases) {
    const KeyTranslation t = TranslateKeyDown(c.sym, c.scancode, c.mod);
    // EXPECT rather than ASSERT, so one bad row does not hide the rows after it; what names the
    // row that failed.
    EXPECT_EQ(t.action, c.action) << c.what;
    if (c.action == KeyAction::Key || c.action == KeyAction::KeyUnlessText) {
      EXPECT_EQ(t.key.character, c.character) << c.what;
      EXPECT_EQ(t.key.scan, c.scan) << c.what;
    }
  }
}

// Pairs of int let gtest compare whole lists and print the codes as numbers, where bytes would
// show up as characters.
std::vector<std::pair<int, int>> Codes(const std::vector<pc::keyboard::Key>& keys) {
  std::vector<std::pair<int, int>> codes;
  for (const auto& key : keys) codes.emplace_back(key.character, key.scan);
  return codes;
}

// The alias ends in an underscore because Codes is already the function above. In the euro case
// the literal is split before b, since b is a hex digit and would otherwise be read as part of the
// escape \xAC.
TEST_F(KeyTranslationTest, TextBecomesCodePage437WithUsScanCodes) {
  using Codes_ = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Codes(TranslateText("1")), (Codes_{{'1', 2}}));
  // Both cases of a letter share the scan code of their one key, 16 for q and Q.
  EXPECT_EQ(Codes(TranslateText("qQ ")), (Codes_{{'q', 16}, {'Q', 16}, {' ', 57}}));
  // On a US keyboard @ is shift and 2, so it carries the scan code of the 2 key.
  EXPECT_EQ(Codes(TranslateText("@")), (Codes_{{'@', 3}}));
  // A Finnish name keeps its letters: ä ö å Ä in code page 437.
  EXPECT_EQ(Codes(TranslateText("\xC3\xA4\xC3\xB6\xC3\xA5\xC3\x84")),
            (Codes_{{0x84, 0}, {0x94, 0}, {0x86, 0}, {0x8E, 0}}));
  // The euro sign is not in the code page: dropped, the rest kept.
  EXPECT_EQ(Codes(TranslateText("a\xE2\x82\xAC" "b")), (Codes_{{'a', 30}, {'b', 48}}));
  // Broken UTF-8 loses only its broken bytes.
  EXPECT_EQ(Codes(TranslateText("\xC3z")), (Codes_{{'z', 44}}));
  // The byte 0xFF cannot occur in UTF-8, so nothing is left and the list is empty.
  EXPECT_EQ(Codes(TranslateText("\xFF")), Codes_{});
}

// The key at a place of the browser's KeyboardEvent.code, as SDL names it.
std::optional<SDL_Keycode> SymAt(std::string_view code) {
  // SDL names letter keys by their lowercase ASCII code: KeyQ gives 'Q' - 'A' + 'a', which is 'q'.
  if (code.size() == 4 && code.substr(0, 3) == "Key") return SDL_Keycode(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.substr(0, 5) == "Digit") return SDL_Keycode(code[5]);
  // F10 gives SDLK_F1 + 10 - 1, which is SDLK_F10. This holds up to F12, as SDL's codes for F13
  // and above do not follow on from it. Whatever comes after the F must be a number, or std::stoi
  // throws.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') return SDL_Keycode(SDLK_F1 + std::stoi(std::string(code.substr(1))) - 1);
  const struct {
    std::string_view code;
    SDL_Keycode sym;
  } named[] = {
      {"ArrowUp", SDLK_UP},     {"ArrowDown", SDLK_DOWN},     {"ArrowLeft", SDLK_LEFT}, {"ArrowRight", SDLK_RIGHT},
      {"Home", SDLK_HOME},      {"PageUp", SDLK_PAGEUP},      {"Delete", SDLK_DELETE},  {"Enter", SDLK_RETURN},
      {"NumpadEnter", SDLK_KP_ENTER}, {"Escape", SDLK_ESCAPE}, {"Backspace", SDLK_BACKSPACE}, {"Tab", SDLK_TAB},
      {"Pause", SDLK_PAUSE},    {"BracketLeft", SDLK_LEFTBRACKET},
  };
  for (const auto& n : named) {
    if (n.code == code) return n.sym;
  }
  // A name that is not covered here becomes a test failure in the caller, so a new key in the
  // shared table needs an entry above.
  return std::nullopt;
}

// The shared table does not tell Key from KeyUnlessText, so both count as a key. Pause, Screenshot
// and ToggleFullscreen fall to the default, and so would an action added later.
pc_key_cases::Expect Outcome(KeyAction action) {
  switch (action) {
    case KeyAction::None: return pc_key_cases::Expect::Nothing;
    case KeyAction::Key:
    case KeyAction::KeyUnlessText: return pc_key_cases::Expect::Key;
    case KeyAction::Break: return pc_key_cases::Expect::Break;
    default: return pc_key_cases::Expect::HostsOwn;
  }
}

TEST_F(KeyTranslationTest, GivesThePcKeysOfTheSharedTable) {
  pc_key_cases::ExpectKeyCases([](const pc_key_cases::KeyCase& c) {
    const std::optional<SDL_Keycode> sym = SymAt(c.code);
    // ADD_FAILURE does not leave the lambda, which still has to return an outcome; the case goes
    // on with SDLK_UNKNOWN.
    if (!sym) ADD_FAILURE() << "no SDL key for " << c.code;
    const uint16_t mod = uint16_t((c.shift ? KMOD_LSHIFT : 0) | (c.ctrl ? KMOD_LCTRL : 0) | (c.alt ? KMOD_LALT : 0));
    const SDL_Keycode key = sym.value_or(SDLK_UNKNOWN);
    // The scancode is looked up from the keycode, so Pause arrives with its own, as in the local
    // table.
    const KeyTranslation t = TranslateKeyDown(key, SDL_GetScancodeFromKey(key), mod);
    // The key is handed over whatever the action is.
    return pc_key_cases::Outcome{Outcome(t.action), t.key};
  });
  pc_key_cases::ExpectTextCases([](const char* utf8) { return TranslateText(utf8); });
}

}  // namespace
}  // namespace host::sdl
