// A bot that plays the game for the recording tests: it steers the worm to the food.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "play/play_state.h"
#include "support/scripted_host.h"

namespace recording_test {

// A player with a virtual clock who keeps to the window's rule: keys typed during a frame
// enter as its pause ends, keys at a key wait some time after the wait began. In play it
// steers the worm to the food and away from walls for frames_to_play frames, then lets it
// run into one. It plays through the scripted host, which types its keys at the key waits
// and lets it steer after each frame's sleep.
class Bot {
 public:
  Bot(std::string_view keys, uint64_t frames_to_play) : frames_to_play_(frames_to_play) {
    host_.Type(keys);
    host_.think_ms = [](size_t typed) { return 90 + (typed * 137) % 400; };
    host_.after_sleep = [this] { Steer(); };
  }
  host::Host& host() { return host_; }

  int turns = 0;
  int meals = 0;
  int score = 0;  // the score of the game as the bot last saw it

 private:
  struct Point {
    int x, y;
  };
  static Point Step(Point p, int direction, int n = 1) {
    static constexpr int dx[] = {0, 0, 1, 0, -1}, dy[] = {0, -1, 0, 1, 0};
    return {p.x + dx[direction] * n, p.y + dy[direction] * n};
  }
  static int Pixel(Point p) {
    if (p.x < 0 || p.x > 319 || p.y < 0 || p.y > 199) return -1;
    return pc::Byte(pc::VgaSegment, uint16_t(p.y * 320 + p.x));
  }
  static bool Free(Point p) { return Pixel(p) == play::ColourEmpty || Pixel(p) == play::ColourFood; }
  static bool Clear(Point from, int direction, int n) {
    for (int i = 1; i <= n; ++i) {
      if (!Free(Step(from, direction, i))) return false;
    }
    return true;
  }

  void Steer() {
    const play::PlayState& s = play::State;
    if (s.foodPresent == 0 && had_food_) ++meals;
    score = s.totalScore;
    had_food_ = s.foodPresent == 1;
    const uint64_t frame = pc::clock::DelayCount();
    if (s.dead || frame >= frames_to_play_ || !pc::keyboard::Empty()) return;

    // An arrow reaches the game as 0 and then its scan code, one a frame: the worm turns two
    // frames on, where the head has moved on to next.
    const int direction = s.headDirection;
    const Point next = Step({s.headX, s.headY}, direction, 2);
    const bool horizontal = direction == 2 || direction == 4;
    const bool danger = !Clear(next, direction, 6);
    int along = 0;  // the food's side across the way the worm goes
    bool wanted = danger;
    if (s.foodPresent) {
      const int ahead = horizontal ? s.foodX - next.x : s.foodY - next.y;
      const int across = horizontal ? s.foodY - next.y : s.foodX - next.x;
      const bool forward = (direction == 2 || direction == 3) ? ahead > 0 : ahead < 0;
      if (across != 0) along = horizontal ? (across > 0 ? 3 : 1) : (across > 0 ? 2 : 4);
      wanted = wanted || (across != 0 && (ahead == 0 || !forward)) || (across == 0 && !forward && ahead != 0);
    }
    if (!wanted || frame < last_turn_ + 3) return;
    std::vector<int> choices = horizontal ? std::vector<int>{1, 3} : std::vector<int>{2, 4};
    if (along == choices[1]) std::swap(choices[0], choices[1]);
    for (int turn : choices) {
      // The turn happens only with room straight ahead, and the look to the side must be free.
      if (Pixel(Step(next, direction)) != play::ColourEmpty || !Clear(next, turn, 6)) continue;
      static constexpr uint8_t scans[] = {0, 72, 77, 80, 75};
      host::TypeKey({0, scans[turn]});
      last_turn_ = frame;
      ++turns;
      return;
    }
  }

  ScriptedHost host_;
  uint64_t frames_to_play_;
  uint64_t last_turn_ = 0;
  bool had_food_ = false;
};

}  // namespace recording_test
