// What a host may know of the game for its comforts, read-only: the program (app/) fills a
// GameView from the game's own state when a host asks, so the game knows nothing of hosts
// and pc/ carries nothing for them. The host asks at each Present and tells the game's
// events (a meal, the death, ...) apart by comparing the view with the one before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "pc/screen.h"

namespace host::comforts {

struct GameView {
  pc::screen::Screen screen = pc::screen::Screen::Other;
  int16_t score = 0;
  int16_t frameDelay = 0;
  bool dead = false;
  uint32_t ms_to_speed_up = 0;  // the frames left to the next speed-up times the delay
  std::string scene;           // the scene's display name, code page 437
  int16_t headX = 0, headY = 0, tailX = 0, tailY = 0;
  int16_t foodX = 0, foodY = 0;
  bool foodPresent = false;
  uint64_t frames = 0;  // the frame delays so far (pc::clock::DelayCount)
  uint64_t hall_of_fame = 0;  // a fingerprint of the table's entries: it changes when they do
};

// The program sets the source once, before the game starts; none: every view is the default.
void SetGameViewSource(std::function<GameView()> source);
GameView CurrentView();

struct GameEvents {
  bool meal = false, death = false, speed_up = false, new_entry = false;
  bool Any() const { return meal || death || speed_up || new_entry; }
};

// What happened between two views of the same session.
GameEvents Compare(const GameView& before, const GameView& after);

}  // namespace host::comforts
