// What the play tests share: the machine and every game module started afresh
// (support/fresh_machine.h), and an empty field to play on, with keys put straight into the
// keyboard buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "play/play_state.h"
#include "play/worm.h"
#include "runtime/numbers.h"
#include "support/fresh_machine.h"
#include "video/frame_buffer.h"

namespace play_test {

inline constexpr uint8_t Wall = 99;

class PlayTest : public FreshMachine {
 protected:
  static play::PlayState& S() { return play::State; }

  // A game as the main cycle starts it on a scene with nothing in it: the reset, the
  // border and the starting worm.
  static void StartGame(int16_t frameDelay = 25) {
    play::State.frameDelay = frameDelay;
    play::ResetPlayState();
    play::DrawPlayField();
  }
  static void Frame() {
    play::PlaceFood();
    play::CountFrame();
    play::StepWorm();
  }

  static int16_t At(int x, int y) { return video::GetPixel(uint16_t(x), uint16_t(y)); }
  static void Set(int x, int y, uint8_t colour) { video::PutPixel(uint16_t(x), uint16_t(y), colour); }

  static void PressKey(uint8_t character) {
    pc::keyboard::Push({character, pc::keyboard::ScanCodeOf(character)});
  }
  static void PressArrow(uint8_t scan) { pc::keyboard::Push({0, scan}); }

  // Lit worm pixels in the visible rows.
  static int WormPixels() {
    int count = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) count += At(x, y) == play::ColourWorm;
    }
    return count;
  }
};

inline constexpr uint8_t ScanUp = 72, ScanLeft = 75, ScanDown = 80, ScanRight = 77;

}  // namespace play_test
