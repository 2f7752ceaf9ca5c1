// The state of one game, and the operations around the worm's movement: the reset before
// the main menu, the play field, the food and the frame count.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace play {

inline constexpr uint8_t ColourEmpty = 0;
inline constexpr uint8_t ColourFood = 14;
inline constexpr uint8_t ColourWorm = 243;
inline constexpr uint8_t ColourBorder = 43;

// Where every game starts: the worm lies on row StartY from StartTailX to StartHeadX and
// heads right. The scene makers' tools read these too.
inline constexpr int16_t StartHeadX = 15;
inline constexpr int16_t StartTailX = 5;
inline constexpr int16_t StartY = 85;

// PlaceFood's area: x from FoodLeft to FoodLeft + FoodWidth - 1 (4 to 313), y likewise
// (4 to 193).
inline constexpr uint16_t FoodLeft = 4, FoodTop = 4, FoodWidth = 310, FoodHeight = 190;

// CountFrame takes 10 ms off the frame delay every FramesPerSpeedUp frames.
inline constexpr uint16_t FramesPerSpeedUp = 50000;

// Direction: 1 up, 2 right, 3 down, 4 left.
struct PlayState {
  int16_t headX = 0, headY = 0;
  int16_t oldTailX = 0, oldTailY = 0;
  int16_t tailX = 0, tailY = 0;
  uint8_t lastKey = 0;
  uint8_t dead = 0;
  int16_t headDirection = 0;
  int16_t tailDirection = 0;
  int16_t frameDelay = 0;
  int16_t foodX = 0, foodY = 0;
  uint8_t foodPresent = 0;
  int16_t totalScore = 0;
  uint16_t frameCount = 0;
  uint8_t startGame = 0;
};

extern PlayState State;

// Every field under its name, in the record's order, for dumps.
void ForEachPlayField(const std::function<void(std::string_view name, long value)>& visit);

void ResetPlayState();
void DrawPlayField();
void PlaceFood();
void CountFrame();

// Starts the module afresh: every field 0 (frameDelay too).
void ResetPlayModule();

}  // namespace play
