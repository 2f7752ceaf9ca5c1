/*
 * Turns a pad button into at most one key or a pause, by the style KeysFor gives for the screen.
 * PressPad first brings PadState to that screen, then hands the button to Highlight, Steer or
 * Pick. Moves change only PadState; nothing is typed here, as the answer goes back to the host.
 */
#include "host/input/pad.h"

#include <cstdlib>

namespace host::input {
namespace {

// Half way: a resting stick drifts well inside it, a pushed one is well past it.
constexpr int StickDeadZone = 16384;

std::optional<pc::keyboard::Key> Character(char c) {
  const auto code = uint8_t(c);
  return pc::keyboard::Key{code, pc::keyboard::ScanCodeOf(code)};
}

PadAnswer Token(std::string_view token) { return {KeyOfToken(token), false}; }

// Needs at least one hint, as count divides. Adding count - 1 steps back without going below 0: of
// 4 hints, up from 0 gives (0 + 3) % 4 = 3.
PadAnswer Highlight(PadState& pad, const ScreenKeys& keys, PadButton button) {
  const int count = int(keys.hints.size());
  switch (button) {
    case PadButton::Up:
    case PadButton::Left:
      pad.highlight = (pad.highlight + count - 1) % count;
      return {};
    case PadButton::Down:
    case PadButton::Right:
      pad.highlight = (pad.highlight + 1) % count;
      return {};
    case PadButton::A: {
      const KeyHint& hint = keys.hints[size_t(pad.highlight)];
      if (hint.kind == HintKind::Pause) return {std::nullopt, true};
      return Token(hint.key);
    }
    case PadButton::B:
      return Token("<esc>");
    case PadButton::Start:
      return {};
  }
  return {};
}

PadAnswer Steer(PadButton button) {
  switch (button) {
    case PadButton::Up: return Token("<up>");
    case PadButton::Down: return Token("<down>");
    case PadButton::Left: return Token("<left>");
    case PadButton::Right: return Token("<right>");
    case PadButton::A: return Token("<enter>");
    case PadButton::B: return Token("<esc>");
    case PadButton::Start: return {std::nullopt, true};
  }
  return {};
}

PadAnswer Pick(PadState& pad, const ScreenKeys& keys, PadButton button) {
  const int count = int(keys.alphabet.size());
  switch (button) {
    case PadButton::Up:
      pad.letter = (pad.letter + 1) % count;
      return {};
    case PadButton::Down:
      pad.letter = (pad.letter + count - 1) % count;
      return {};
    case PadButton::A:
    case PadButton::Right:
      // The letter stays put, so pressing again types the same character again.
      return {Character(keys.alphabet[size_t(pad.letter)]), false};
    case PadButton::B:
    case PadButton::Left:
      return Token("<bksp>");
    case PadButton::Start:
      return Token("<enter>");
  }
  return {};
}

}  // namespace

// Indexes restart at 0 on a new screen, as an old one may lie past the new table: 3 is Quit in the
// menu, but the game-over screen has one hint. The used flag is kept.
void Follow(PadState& pad, pc::screen::Screen screen) {
  if (pad.screen == screen) return;
  pad.screen = screen;
  pad.highlight = 0;
  pad.letter = 0;
}

// Gives '\0' on a screen without a picker.
char PickerCharacter(const PadState& pad) {
  const std::string_view alphabet = KeysFor(pad.screen).alphabet;
  return alphabet.empty() ? '\0' : alphabet[size_t(pad.letter) % alphabet.size()];
}

PadAnswer PressPad(PadState& pad, pc::screen::Screen screen, PadButton button) {
  Follow(pad, screen);
  pad.used = true;
  const ScreenKeys keys = KeysFor(screen);
  switch (keys.pad) {
    case PadStyle::None: return {};
    case PadStyle::Highlight: return Highlight(pad, keys, button);
    case PadStyle::Steer: return Steer(button);
    case PadStyle::Picker: return Pick(pad, keys, button);
  }
  return {};
}

// Inside the zone only if both axes are below 16384 in size. Beyond it, x = 20000 and y = -30000
// give Up; equal sizes count as sideways.
std::optional<PadButton> StickDirection(int x, int y) {
  if (std::abs(x) < StickDeadZone && std::abs(y) < StickDeadZone) return std::nullopt;
  if (std::abs(x) >= std::abs(y)) return x < 0 ? PadButton::Left : PadButton::Right;
  return y < 0 ? PadButton::Up : PadButton::Down;
}

}  // namespace host::input
