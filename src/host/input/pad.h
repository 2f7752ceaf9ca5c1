// A gamepad as the PC's keys, the same for every host: the host reads its pad (SDL's game
// controller, the page's Gamepad API), names each press as a PadButton, and types what
// PressPad answers through the door. What the pad does depends on the screen at hand
// (key_hints.h): at a choice it moves a highlight over the hints and A types the lit one;
// at play and in the scene list it steers; at typed text a picker offers one character at a
// time (up and down change it, A or right takes it, B or left is Backspace, Start Enter).
//
// The highlight and the picker's character live here, outside the game: hosts draw them
// over the picture, never into the game's frame buffer.
#pragma once

#include <cstdint>
#include <optional>

#include "host/input/key_hints.h"
#include "pc/keyboard.h"
#include "pc/screen.h"

namespace host::input {

enum class PadButton : uint8_t { Up, Down, Left, Right, A, B, Start };

struct PadState {
  pc::screen::Screen screen = pc::screen::Screen::Other;  // the screen the rest belongs to
  int highlight = 0;  // index into the screen's hints
  int letter = 0;     // index into the screen's picker alphabet
  bool used = false;  // a pad has been pressed: the host shows the hints from now on
};

struct PadAnswer {
  std::optional<pc::keyboard::Key> key;  // to type through the door
  bool pause = false;                    // the host's pause
};

// Called once for each press of a button (a stick pushed past its dead zone counts as the
// D-pad's direction), with the screen the game is at.
PadAnswer PressPad(PadState& pad, pc::screen::Screen screen, PadButton button);

// The highlight and the picker's character for screen as they stand (starting afresh on a
// new screen), for the host to draw.
void Follow(PadState& pad, pc::screen::Screen screen);
char PickerCharacter(const PadState& pad);

// The D-pad's direction of a stick's position (each axis -32768..32767, y down), with a dead
// zone; none inside it. The larger movement wins.
std::optional<PadButton> StickDirection(int x, int y);

}  // namespace host::input
