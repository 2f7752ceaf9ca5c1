/*
 * Both actions are complete in one call and keep no state here: the full-screen state is read back
 * from SDL's window flags, and a screenshot is rendered afresh from the display state rather than
 * copied from the window, so the window's size and scaling do not affect it.
 */
#include "host/sdl/window_desktop.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "host/render/render.h"
#include "image/png_file.h"

namespace host::sdl {

void ToggleFullscreen(SDL_Window* window) {
  const bool fullscreen = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void TakeScreenshot(const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path into = directory.empty() ? fs::current_path(ec) : directory;
  fs::create_directories(into, ec);

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = std::string("wyrmbit-") + stamp;
  fs::path path = into / (stem + ".png");
  // A second shot within the same second gets -2, a third -3. If the check itself fails, exists
  // gives false and the loop ends.
  for (int n = 2; fs::exists(path, ec); ++n) path = into / (stem + "-" + std::to_string(n) + ".png");

  render::Image shown = render::Render(false);
  const std::string failure =
      image::WriteRgbPng(path, image::RgbImage{shown.width, shown.height, std::move(shown.rgb)});
  if (failure.empty()) {
    std::fprintf(stderr, "wyrmbit: screenshot %s\n", path.string().c_str());
  } else {
    std::fprintf(stderr, "wyrmbit: no screenshot: %s\n", failure.c_str());
  }
}

}  // namespace host::sdl
