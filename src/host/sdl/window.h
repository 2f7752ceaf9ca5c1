// The window host's inside, for window_host.cpp, its tests and its benchmark. The program
// itself only sees OpenWindow.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/pacer/frame_pacer.h"
#include "host/render/picture_layout.h"
#include "host/script/script_feed.h"
#include "host/sdl/window_host.h"
#include "pc/keyboard.h"

namespace host::sdl {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// Holds SDL's video subsystem for as long as a window lives.
class VideoSubsystem {
 public:
  VideoSubsystem() = default;
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  ~VideoSubsystem() {
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Start() { return started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

 private:
  bool started_ = false;
};

// The text cursor blinks as the BIOS had it, 16 frames of a 60 Hz display on and 16 off,
// counted from the window's opening.
bool TextCursorShown(std::chrono::microseconds since_open);
std::chrono::microseconds NextTextCursorToggle(std::chrono::microseconds since_open);

class WindowHost final : public Host {
 public:
  using Clock = std::chrono::steady_clock;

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

  // Shows the display state at once, however soon after the last frame (tests, benchmark).
  void DrawNow();
  // Where the picture is in the drawable now.
  render::PictureLayout Layout() const;
  SDL_Window* Window() const { return window_.get(); }
  SDL_Renderer* Renderer() const { return renderer_.get(); }

 private:
  bool Create(std::string& error);

  // Input.
  void DrainEvents();
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void FlushHeldKey();
  void Deliver(pc::keyboard::Key key);
  void SleepTo(uint64_t clock_ms);
  void WaitForReplayedInput();
  void EndReplayIfDone();
  void WaitForEvent(Clock::duration timeout);
  void EndIfAsked();
  void ToggleFullscreen();
  void TakeScreenshot();

  // Output.
  // time_left: until the game's next deadline.
  void DrawIfDue(Clock::time_point now, Clock::duration time_left);
  void Draw();
  bool Upload();
  void Compose();
  bool CursorShown(Clock::time_point now) const;
  Clock::time_point NextCursorToggle(Clock::time_point now) const;
  SDL_Texture* SourceTexture(int width, int height, uint32_t format);
  void ReportFirstFrame();

  WindowOptions options_;
  VideoSubsystem video_;
  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  // The source as the adapter shows it (mode 13h or text), and the whole-multiple stage.
  SdlPtr<SDL_Texture> source_;
  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  uint32_t sourceFormat_ = 0;
  SdlPtr<SDL_Texture> prescaled_;
  int prescaledWidth_ = 0;
  int prescaledHeight_ = 0;
  bool haveFrame_ = false;

  pacer::FramePacer pacer_;
  Clock::time_point opened_{};
  Clock::time_point lastDraw_{};
  Clock::duration minFrameInterval_{};
  Clock::duration drawCost_{};
  bool dirty_ = false;
  bool recompose_ = false;
  bool cursorShownInFrame_ = false;

  std::optional<pc::keyboard::Key> heldKey_;
  bool sleeping_ = false;
  std::vector<pc::keyboard::Key> keysDuringSleep_;
  bool breakDuringSleep_ = false;
  std::optional<script::ScriptFeed> replay_;
  bool quitSeen_ = false;
  bool reportFirstFrame_ = false;
  bool firstFrameReported_ = false;
};

}  // namespace host::sdl
