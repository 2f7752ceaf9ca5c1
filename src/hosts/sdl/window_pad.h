// Gamepads in the window, through SDL's game controller API: its mapping database names the
// buttons alike on every pad, and pads are opened as they are plugged in. Each press becomes
// one of host/input's PadButtons; the window host types what host/input answers and, once a
// pad has been used, shows the screen's keys over the picture (PadNotice), in the window's
// frame only.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "host/input/pad.h"
#include "hosts/sdl/sdl_handles.h"
#include "hosts/sdl/window_draw.h"
#include "hosts/sdl/window_time.h"
#include "pc/screen.h"

namespace host::sdl {

class Pads {
 public:
  // Starts SDL's game controller part, which then tells of the pads already plugged in.
  Pads();
  ~Pads();
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;

  // Called for each SDL event: the press it makes, if any (a button, or a stick pushed out
  // of its dead zone or over to another direction). Opens and closes pads as they come and go.
  std::optional<host::input::PadButton> Take(const SDL_Event& event);
  // Whether event is one of those Take looks at.
  static bool Takes(const SDL_Event& event);
  // Called before each look at the events. While no pad is open, SDL's own look for a pad
  // plugged in (its device sockets, at every pump) is left to this, which looks now and then;
  // once one is open, SDL's pump reads it at every look again.
  void Watch(Clock::time_point now);

  host::input::PadState& State() { return state_; }

 private:
  std::optional<host::input::PadButton> TakeStick(SDL_JoystickID id);
  void PumpReadsPads(bool reads);

  bool started_ = false;
  bool pump_reads_pads_ = true;  // SDL's default
  Clock::time_point last_watch_{};
  std::map<SDL_JoystickID, SdlPtr<SDL_GameController>> open_;
  std::map<SDL_JoystickID, std::optional<host::input::PadButton>> stick_;
  host::input::PadState state_;
};

// What the window shows a pad's player at screen: the screen's keys on one line, the
// highlighted one in brackets, or the picker's character and how to work it. None before a
// pad has been used, and on a screen with no keys.
std::optional<Notice> PadNotice(host::input::PadState& pad, pc::screen::Screen screen);

}  // namespace host::sdl
