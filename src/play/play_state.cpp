#include "play/play_state.h"

#include <limits>

#include "runtime/numbers.h"
#include "video/frame_buffer.h"

namespace play {

PlayState State;

namespace {

constexpr uint16_t FoodAreaPixels = FoodWidth * FoodHeight;  // 58,900: one RandomBelow covers it

// Enough random tries that a field with any real room left never reaches the scan; the
// scan only stops the search from running for ever on a field with no free pixel.
constexpr uint32_t FoodTriesBeforeScan = 65536;

constexpr int16_t SpeedUpMs = 10;

}  // namespace

void ForEachPlayField(const std::function<void(std::string_view name, long value)>& visit) {
  visit("headX", State.headX);
  visit("headY", State.headY);
  visit("oldTailX", State.oldTailX);
  visit("oldTailY", State.oldTailY);
  visit("tailX", State.tailX);
  visit("tailY", State.tailY);
  visit("lastKey", State.lastKey);
  visit("dead", State.dead);
  visit("headDirection", State.headDirection);
  visit("tailDirection", State.tailDirection);
  visit("frameDelay", State.frameDelay);
  visit("foodX", State.foodX);
  visit("foodY", State.foodY);
  visit("foodPresent", State.foodPresent);
  visit("totalScore", State.totalScore);
  visit("frameCount", State.frameCount);
  visit("startGame", State.startGame);
}

void ResetPlayState() {
  runtime::SeedRandomFromClock();
  State.headX = StartHeadX;
  State.headY = StartY;
  State.tailX = StartTailX;
  State.tailY = StartY;
  State.dead = 0;
  State.headDirection = 2;
  // Down, not right: on the first frame the tail finds the worm's line beside it and turns.
  State.tailDirection = 3;
  State.foodX = 0;
  State.foodY = 0;
  State.foodPresent = 0;
  State.totalScore = 0;
  State.frameCount = 0;
  State.startGame = 0;
}

void DrawPlayField() {
  video::DrawLine(0, 0, 319, 0, ColourBorder);
  video::DrawLine(0, 0, 0, 199, ColourBorder);
  video::DrawLine(319, 0, 319, 199, ColourBorder);
  video::DrawLine(0, 199, 319, 199, ColourBorder);
  video::DrawLine(uint16_t(State.tailX), uint16_t(State.tailY), uint16_t(State.headX),
                  uint16_t(State.headY), ColourWorm);
}

void PlaceFood() {
  if (State.foodPresent == 1) return;
  if (runtime::RandomBelow(10) != 9) return;

  for (uint32_t tries = 0; tries < FoodTriesBeforeScan; ++tries) {
    State.foodX = int16_t(FoodLeft + runtime::RandomBelow(FoodWidth));
    State.foodY = int16_t(FoodTop + runtime::RandomBelow(FoodHeight));
    if (video::GetPixel(uint16_t(State.foodX), uint16_t(State.foodY)) == ColourEmpty) {
      video::PutPixel(uint16_t(State.foodX), uint16_t(State.foodY), ColourFood);
      State.foodPresent = 1;
      return;
    }
  }

  // The field is (nearly) full: look at every pixel of the area once, from a random start,
  // and place nothing when none is free. The worm moves on, so a later frame may find room.
  const uint16_t start = runtime::RandomBelow(FoodAreaPixels);
  for (uint32_t i = 0; i < FoodAreaPixels; ++i) {
    const uint32_t cell = (start + i) % FoodAreaPixels;
    const auto x = uint16_t(FoodLeft + cell % FoodWidth);
    const auto y = uint16_t(FoodTop + cell / FoodWidth);
    if (video::GetPixel(x, y) == ColourEmpty) {
      State.foodX = int16_t(x);
      State.foodY = int16_t(y);
      video::PutPixel(x, y, ColourFood);
      State.foodPresent = 1;
      return;
    }
  }
}

void CountFrame() {
  ++State.frameCount;
  if (State.frameCount == FramesPerSpeedUp) {
    // Stops at the type's floor: a further step down would wrap to a long positive delay.
    if (State.frameDelay >= std::numeric_limits<int16_t>::min() + SpeedUpMs) {
      State.frameDelay = int16_t(State.frameDelay - SpeedUpMs);
    } else {
      State.frameDelay = std::numeric_limits<int16_t>::min();
    }
    State.frameCount = 0;
  }
}

void ResetPlayModule() { State = PlayState{}; }

}  // namespace play
