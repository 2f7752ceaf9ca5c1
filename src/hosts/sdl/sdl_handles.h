// SDL's objects held as C++ owns things: the window host and its parts keep their window,
// renderer and textures in these, so each goes when its holder goes.
#pragma once

#include <SDL.h>

#include <memory>

namespace host::sdl {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  void operator()(SDL_PixelFormat* format) const { SDL_FreeFormat(format); }
  void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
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

}  // namespace host::sdl
