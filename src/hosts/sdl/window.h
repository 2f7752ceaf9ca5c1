// The window host's inside, for window_host.cpp, its tests and its benchmark. The program
// itself only sees OpenWindow (window_host.h).
//
// The host keeps one plain struct for each of its concerns: the keys on their way to the
// game (window_input.h), the time (window_time.h) and the picture (window_draw.h). Its sleeps
// and key waits are the real-time core's (host/realtime), over the three calls of
// realtime::Platform that the window implements. Each door call first attends to the window
// (takes its events, ends the process if asked), then hands over to the core.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "host/host.h"
#include "host/realtime/realtime_core.h"
#include "host/render/picture_layout.h"
#include "hosts/sdl/sdl_handles.h"
#include "hosts/sdl/window_comforts.h"
#include "hosts/sdl/window_desktop.h"
#include "hosts/sdl/window_draw.h"
#include "hosts/sdl/window_host.h"
#include "hosts/sdl/window_input.h"
#include "hosts/sdl/window_pad.h"
#include "hosts/sdl/window_time.h"

namespace host::sdl {

class WindowHost final : public Host, private realtime::Platform {
 public:
  static std::unique_ptr<WindowHost> Open(const WindowOptions& options, std::string& error);
  // Only Open makes one: a window host exists only with its window.
  class OpenKey {
    friend class WindowHost;
    OpenKey() = default;
  };
  WindowHost(OpenKey, const WindowOptions& options);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void Present() override;
  void PollInput() override;
  void SleepUntil(uint64_t clock_ms) override;
  void WaitForInput() override;
  // Keeps the last screen, the title bar saying how the game ended, until a key, a click or
  // the window's closing (brief: at most a few seconds). At once if the window was closed.
  void ShowEndScreen(const EndScreen& end) override;

  // Shows the display state at once, however soon after the last frame (tests, benchmark).
  void DrawNow();
  // Where the picture is in the drawable now.
  render::PictureLayout Layout() const { return sdl::Layout(draw_); }
  SDL_Window* Window() const { return window_.get(); }
  SDL_Renderer* Renderer() const { return renderer_.get(); }

 private:
  bool Create(std::string& error);

  // realtime::Platform: a wake at or before now takes only the events that have come.
  Clock::time_point Now() const override { return Clock::now(); }
  void WaitForEvent(std::optional<Clock::time_point> wake) override;
  std::optional<Clock::time_point> DrawIfDue(Clock::time_point now, std::optional<Clock::time_point> deadline) override;
  Clock::duration Lateness(Clock::duration ahead) const override;

  // Takes the window's events and ends the process if the window was closed or a stop was
  // asked for: the first step of every door call.
  void Attend();
  void EndIfAsked();
  void DrainEvents();
  // Handles the events in SDL's queue, without asking the display for more.
  void TakeQueuedEvents();
  // The next event, waiting for it until wake (none: as long as it takes).
  std::optional<SDL_Event> NextEvent(std::optional<Clock::time_point> wake);
  void HandleEvent(const SDL_Event& event);
  void HandleWindowKey(WindowKey key);
  void HandlePad(const SDL_Event& event);
  // The earliest of wake, the cursor's next blink and the title's next change.
  std::optional<Clock::time_point> NextWake(std::optional<Clock::time_point> wake, Clock::time_point now) const;
  void ShowPause();
  // The game's clock stands while paused by the key or by the lost focus.
  void UpdatePause();
  bool CursorShown(Clock::time_point now) const { return CursorShownAt(time_, now); }

  WindowOptions options_;
  VideoSubsystem video_;
  Pads pads_;
  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  InputState input_;
  TimeState time_;
  DrawState draw_;
  TitleState title_;
  FullscreenState fullscreen_;
  ComfortState comforts_;
  bool quit_seen_ = false;
  Clock::time_point last_pump_{};  // when the display was last asked for events
  std::optional<StopWake> stop_wake_;
  std::optional<script::ParsedScript> replay_;  // until the core takes it
  std::optional<realtime::Core> core_;          // from the window's opening on
};

}  // namespace host::sdl
