// The PC's keys as every host's key translation must give them, in one table that the
// window's tests and the page's tests both run against their own translation. A key is
// named by its place as the browser's KeyboardEvent.code names it ("ArrowUp", "KeyC",
// "F10"), with the modifiers held; each test turns that into its host's own event.
//
// Only the keys that make no plain text are here (a plain letter comes to the window as
// text, to the page as a keydown); typed text has its own rows below. ExpectKeyCases and
// ExpectTextCases run a host's translation against them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/keyboard.h"

namespace pc_key_cases {

enum class Expect : uint8_t {
  Nothing,  // the BIOS drops the key, or it is the browser's or the desktop's
  Key,      // character and scan code below
  Break,    // Ctrl-Break
  HostsOwn, // the host's own (Alt+Enter: fullscreen)
};

struct KeyCase {
  const char* code;
  bool shift;
  bool ctrl;
  bool alt;
  Expect expect;
  uint8_t character;
  uint8_t scan;
};

inline constexpr KeyCase key_cases[] = {
    // code            shift  ctrl   alt    expect             char scan
    {"ArrowUp",        false, false, false, Expect::Key,       0,   72},
    {"ArrowDown",      false, false, false, Expect::Key,       0,   80},
    {"ArrowLeft",      false, false, false, Expect::Key,       0,   75},
    {"ArrowRight",     false, false, false, Expect::Key,       0,   77},
    {"ArrowUp",        true,  false, false, Expect::Key,       0,   72},
    {"ArrowLeft",      false, true,  false, Expect::Key,       0,   115},
    {"ArrowUp",        false, true,  false, Expect::Nothing,   0,   0},
    {"ArrowUp",        false, false, true,  Expect::Nothing,   0,   0},
    {"Home",           false, false, false, Expect::Key,       0,   71},
    {"PageUp",         false, true,  false, Expect::Key,       0,   132},
    {"Delete",         false, false, false, Expect::Key,       0,   83},
    {"F1",             false, false, false, Expect::Key,       0,   59},
    {"F10",            false, false, false, Expect::Key,       0,   68},
    {"F1",             true,  false, false, Expect::Key,       0,   84},
    {"F10",            true,  false, false, Expect::Key,       0,   93},
    {"F1",             false, true,  false, Expect::Key,       0,   94},
    {"F10",            false, true,  false, Expect::Key,       0,   103},
    {"F1",             false, false, true,  Expect::Key,       0,   104},
    {"F10",            false, false, true,  Expect::Key,       0,   113},
    {"F11",            false, false, false, Expect::Key,       0,   133},
    {"F11",            true,  false, false, Expect::Key,       0,   135},
    {"F11",            false, true,  false, Expect::Key,       0,   137},
    {"F11",            false, false, true,  Expect::Key,       0,   139},
    {"Enter",          false, false, false, Expect::Key,       13,  28},
    {"NumpadEnter",    false, false, false, Expect::Key,       13,  28},
    {"Enter",          false, true,  false, Expect::Key,       10,  28},
    {"Enter",          false, false, true,  Expect::HostsOwn,  0,   0},
    {"Escape",         false, false, false, Expect::Key,       27,  1},
    {"Escape",         false, true,  false, Expect::Key,       27,  1},
    {"Escape",         false, false, true,  Expect::Nothing,   0,   0},
    {"Backspace",      false, false, false, Expect::Key,       8,   14},
    {"Backspace",      true,  false, false, Expect::Key,       8,   14},
    {"Backspace",      false, true,  false, Expect::Key,       127, 14},
    {"Backspace",      false, false, true,  Expect::Nothing,   0,   0},
    {"Tab",            false, false, false, Expect::Key,       9,   15},
    {"Tab",            true,  false, false, Expect::Key,       0,   15},
    {"Tab",            false, true,  false, Expect::Nothing,   0,   0},
    {"Tab",            false, false, true,  Expect::Nothing,   0,   0},
    {"Pause",          false, true,  false, Expect::Break,     0,   0},
    {"Pause",          true,  true,  false, Expect::Break,     0,   0},
    {"KeyC",           false, true,  false, Expect::Break,     0,   0},
    {"KeyC",           true,  true,  false, Expect::Break,     0,   0},
    {"KeyA",           false, true,  false, Expect::Key,       1,   30},
    {"KeyZ",           false, true,  false, Expect::Key,       26,  44},
    {"BracketLeft",    false, true,  false, Expect::Key,       27,  26},
    {"Digit2",         false, true,  false, Expect::Key,       0,   3},
    {"KeyX",           false, false, true,  Expect::Key,       0,   45},
    {"Digit1",         false, false, true,  Expect::Key,       0,   120},
    {"Digit0",         false, false, true,  Expect::Key,       0,   129},
};

// Typed text: each character in code page 437 with a US keyboard's scan code for it; one
// that the code page lacks types nothing.
struct TextCase {
  const char* utf8;  // one character
  bool types;
  uint8_t character;
  uint8_t scan;
};

inline constexpr TextCase text_cases[] = {
    {"a", true, 'a', 30},
    {"Q", true, 'Q', 16},
    {" ", true, ' ', 57},
    {"@", true, '@', 3},
    {"\xC3\xA4", true, 0x84, 0},       // a-umlaut: no key of a US keyboard
    {"\xE2\x82\xAC", false, 0, 0},     // the euro sign is not in the code page
};

// What a host's translation made of a key: its kind, and the key when it is one.
struct Outcome {
  Expect expect = Expect::Nothing;
  pc::keyboard::Key key;
};

// translate(const KeyCase&) gives the host's Outcome for the case's key.
template <typename Translate>
void ExpectKeyCases(Translate translate) {
  for (const KeyCase& c : key_cases) {
    const Outcome outcome = translate(c);
    const auto what = ::testing::Message() << c.code << (c.shift ? " shift" : "") << (c.ctrl ? " ctrl" : "")
                                           << (c.alt ? " alt" : "");
    EXPECT_EQ(outcome.expect, c.expect) << what;
    if (c.expect != Expect::Key) continue;
    EXPECT_EQ(outcome.key.character, c.character) << what;
    EXPECT_EQ(outcome.key.scan, c.scan) << what;
  }
}

// type(const char* utf8) gives the keys the host types for the text.
template <typename Type>
void ExpectTextCases(Type type) {
  for (const TextCase& c : text_cases) {
    const std::vector<pc::keyboard::Key> keys = type(c.utf8);
    ASSERT_EQ(keys.size(), c.types ? 1u : 0u) << c.utf8;
    if (!c.types) continue;
    EXPECT_EQ(keys[0].character, c.character) << c.utf8;
    EXPECT_EQ(keys[0].scan, c.scan) << c.utf8;
  }
}

}  // namespace pc_key_cases
