// SDL's virtual joystick as a game controller, for the window's pad tests: a stand-in pad
// whose buttons and left stick the test moves, read by the window as a real pad's.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

class VirtualPad {
 public:
  // Plugs the pad in; SDL tells the window at its next look at the events. The offscreen
  // window never has the focus, without which SDL keeps a pad's events back, so a test
  // sets SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS before the window opens.
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "stand-in pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(device, 0) << SDL_GetError();
    if (device >= 0) joystick_ = SDL_JoystickOpen(device);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    SDL_PumpEvents();
  }
  ~VirtualPad() {
    if (joystick_) SDL_JoystickClose(joystick_);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // A pad's state is read when SDL is asked for events: each change is pumped, so that a
  // press and its release both reach SDL's queue, for the window to take at its next look.
  void Press(SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(joystick_, button, 1);
    SDL_PumpEvents();
    SDL_JoystickSetVirtualButton(joystick_, button, 0);
    SDL_PumpEvents();
  }
  void Stick(int16_t x, int16_t y) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
    SDL_PumpEvents();
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};
