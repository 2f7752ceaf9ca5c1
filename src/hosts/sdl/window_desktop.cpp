#include "hosts/sdl/window_desktop.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "hosts/sdl/sdl_handles.h"
#include "pc/os_files.h"


namespace host::sdl {
namespace {

constexpr auto NoteShown = std::chrono::seconds(2);

}  // namespace

void ShowNote(TitleState& title, std::string note, Clock::time_point now) {
  title.note = std::move(note);
  title.note_until = now + NoteShown;
}

void UpdateTitle(SDL_Window* window, TitleState& title, PauseShown pause, Clock::time_point now) {
  if (!title.note.empty() && now >= title.note_until) title.note.clear();
  std::string words = title.note;
  if (words.empty()) words = title.ended;
  if (words.empty() && pause == PauseShown::ByKey) words = "Paused \u2014 press a key";
  if (words.empty() && pause == PauseShown::ByFocus) words = "Paused";
  const std::string text = words.empty() ? std::string("wyrmbit") : "wyrmbit \u2014 " + words;
  if (text == title.shown) return;
  title.shown = text;
  SDL_SetWindowTitle(window, text.c_str());
}

std::optional<Clock::time_point> TitleWake(const TitleState& title, Clock::time_point) {
  if (title.note.empty()) return std::nullopt;
  return title.note_until;
}

void SetWindowIcon(SDL_Window* window, const std::filesystem::path& png) {
  image::RgbaImage icon;
  if (!image::ReadRgbaPng(png, icon).empty()) return;
  SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                                 icon.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (surface) SDL_SetWindowIcon(window, surface.get());
}

int MinimumHeight(bool aspect) { return aspect ? 240 : 200; }

void ToggleFullscreen(SDL_Window* window, FullscreenState& state) {
  const uint32_t flags = SDL_GetWindowFlags(window);
  if (flags & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowFullscreen(window, 0);
    if (state.maximized_before) SDL_MaximizeWindow(window);
    return;
  }
  state.maximized_before = flags & SDL_WINDOW_MAXIMIZED;
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::string TakeScreenshot(const std::filesystem::path& directory, const image::RgbImage& picture) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path into = directory.empty() ? fs::current_path(ec) : directory;
  fs::create_directories(into, ec);

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  pc::os_files::LocalTime(now, local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = std::string("wyrmbit-") + stamp;
  fs::path path = into / (stem + ".png");
  for (int n = 2; fs::exists(path, ec); ++n) path = into / (stem + "-" + std::to_string(n) + ".png");

  const std::string failure = image::WriteRgbPng(path, picture);
  if (!failure.empty()) {
    std::fprintf(stderr, "wyrmbit: no screenshot: %s\n", failure.c_str());
    return "no screenshot: " + failure;
  }
  const std::string name = pc::os_files::Utf8Of(path);
  std::fprintf(stderr, "wyrmbit: screenshot %s\n", name.c_str());
  return "screenshot saved to " + name;
}

}  // namespace host::sdl
