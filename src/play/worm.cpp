#include "play/worm.h"

#include <algorithm>
#include <limits>

#include "play/play_state.h"
#include "runtime/keyboard.h"
#include "runtime/numbers.h"
#include "video/frame_buffer.h"

namespace play {
namespace {

constexpr int16_t Up = 1, Right = 2, Down = 3, Left = 4;

struct Position {
  int16_t x = 0, y = 0;
};

// One step in a direction. Coordinates wrap in 16 bits, and so does the offset they name,
// so a tail that has left the trail runs on round the window.
Position Neighbour(Position p, int16_t direction) {
  switch (direction) {
    case Up: return {p.x, int16_t(p.y - 1)};
    case Right: return {int16_t(p.x + 1), p.y};
    case Down: return {p.x, int16_t(p.y + 1)};
    case Left: return {int16_t(p.x - 1), p.y};
    default: return p;
  }
}

int16_t Pixel(Position p) { return video::GetPixel(uint16_t(p.x), uint16_t(p.y)); }
void Light(Position p, uint8_t colour) { video::PutPixel(uint16_t(p.x), uint16_t(p.y), colour); }
bool SamePixel(Position a, Position b) {
  return video::ScreenOffset(uint16_t(a.x), uint16_t(a.y)) ==
         video::ScreenOffset(uint16_t(b.x), uint16_t(b.y));
}

// A tail moving up or down looks left before right; moving right or left, up before down.
int16_t FirstSide(int16_t direction) { return direction == Up || direction == Down ? Left : Up; }
int16_t SecondSide(int16_t direction) { return direction == Up || direction == Down ? Right : Down; }

bool AtRightAngles(int16_t a, int16_t b) {
  const bool aVertical = a == Up || a == Down;
  const bool bVertical = b == Up || b == Down;
  const bool aHorizontal = a == Right || a == Left;
  const bool bHorizontal = b == Right || b == Left;
  return (aVertical && bHorizontal) || (aHorizontal && bVertical);
}

int16_t SteeringDirection(uint8_t key) {
  switch (key) {
    case 72: return Up;     // the Up arrow's scan code, or H
    case 75: return Left;   // Left arrow, or K
    case 80: return Down;   // Down arrow, or P
    case 77: return Right;  // Right arrow, or M
    default: return 0;
  }
}

// 200 to 699 points. The score holds at its top instead of wrapping negative, where a
// long game would otherwise drop below every entry of the table.
void AddMealPoints() {
  const int32_t total = State.totalScore + 200 + runtime::RandomBelow(500);
  State.totalScore = int16_t(std::min<int32_t>(total, std::numeric_limits<int16_t>::max()));
}

// The tail reads only whether the pixel ahead is lit and whether a side pixel is exactly
// the worm's colour; the trail it follows exists only as pixels.
void StepTail() {
  const Position tail{State.tailX, State.tailY};
  const int16_t direction = State.tailDirection;
  Position next = Neighbour(tail, direction);
  if (Pixel(next) == ColourEmpty) {
    const Position first = Neighbour(tail, FirstSide(direction));
    if (Pixel(first) == ColourWorm) {
      State.tailDirection = FirstSide(direction);
      next = first;
    } else {
      const Position second = Neighbour(tail, SecondSide(direction));
      if (Pixel(second) == ColourWorm) {
        State.tailDirection = SecondSide(direction);
        next = second;
      }
    }
  }
  State.tailX = next.x;
  State.tailY = next.y;
}

// Returns false when the worm died.
bool StepHead() {
  const Position head{State.headX, State.headY};
  const Position ahead = Neighbour(head, State.headDirection);
  const int16_t pixel = Pixel(ahead);
  if (pixel == ColourFood) {
    AddMealPoints();
    // Going up, the meal lights the food pixel itself; the other ways it lights the last
    // placed dot, which is the same pixel unless the scene has food of its own.
    if (State.headDirection == Up) {
      Light(ahead, ColourWorm);
    } else {
      Light({State.foodX, State.foodY}, ColourWorm);
    }
    State.foodPresent = 0;
  } else if (pixel != ColourEmpty) {
    State.dead = 1;
    return false;
  }
  State.headX = ahead.x;
  State.headY = ahead.y;
  return true;
}

void Steer() {
  if (!runtime::KeyWaiting()) return;
  State.lastKey = runtime::WaitKey();
  const int16_t wanted = SteeringDirection(State.lastKey);
  if (wanted == 0) return;

  const Position head{State.headX, State.headY};
  const Position look = Neighbour(head, wanted);
  // The look-ahead eats the last placed dot. A food pixel of the scene elsewhere is not
  // eaten here, since clearing the dot would never clear it; it counts as free, and the
  // head eats it by its own step when it gets there.
  if (Pixel(look) == ColourFood && SamePixel(look, {State.foodX, State.foodY})) {
    AddMealPoints();
    Light({State.foodX, State.foodY}, ColourEmpty);
    State.foodPresent = 0;
  }
  const int16_t q = Pixel(look);
  if (q != ColourEmpty && q != ColourFood) {
    State.dead = 1;
    return;
  }
  if (AtRightAngles(wanted, State.headDirection) &&
      Pixel(Neighbour(head, State.headDirection)) == ColourEmpty) {
    State.headDirection = wanted;
  }
}

}  // namespace

void StepWorm() {
  State.oldTailX = State.tailX;
  State.oldTailY = State.tailY;
  Light({State.headX, State.headY}, ColourWorm);
  StepTail();
  Light({State.oldTailX, State.oldTailY}, ColourEmpty);
  if (StepHead()) Steer();
  // A delay shortened to zero or below is no pause at all, not a wrap to a long one.
  runtime::DelayMs(State.frameDelay > 0 ? uint16_t(State.frameDelay) : uint16_t{0});
}

}  // namespace play
