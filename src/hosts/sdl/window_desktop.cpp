#include "hosts/sdl/window_desktop.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "hosts/sdl/sdl_handles.h"
#include "pc/cp437.h"


namespace host::sdl {
namespace {

constexpr auto NoteShown = std::chrono::seconds(2);

// The title's words in code page 437 for the PC's font: its dash, which the font lacks, as
// the font's horizontal line, anything else it lacks as '?'.
std::string InFont(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    if (utf8.starts_with("\u2014")) {
      out += '\xC4';
      utf8.remove_prefix(std::string_view("\u2014").size());
      continue;
    }
    size_t length = 1;
    const auto lead = uint8_t(utf8[0]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    length = std::min(length, utf8.size());
    const std::optional<std::string> character = pc::Utf8ToCp437(utf8.substr(0, length));
    out += character && character->size() == 1 ? *character : std::string("?");
    utf8.remove_prefix(length);
  }
  return out;
}

bool CharactersAreUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

void UseUtf8Titles() {
  if (CharactersAreUtf8()) return;
  if (std::setlocale(LC_CTYPE, "") && CharactersAreUtf8()) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") && CharactersAreUtf8()) return;
  std::setlocale(LC_CTYPE, "C");
}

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

std::vector<Notice> Notices(const TitleState& title, PauseShown pause, bool replaying) {
  using render::OverlayPlace;
  std::vector<Notice> notices;
  if (replaying) notices.push_back({{InFont("Replay: your keys are not used")}, OverlayPlace::Top});
  if (!title.ended.empty()) {
    notices.push_back({{InFont(title.ended), InFont("press a key to close")}, OverlayPlace::Bottom});
  } else if (pause == PauseShown::ByKey) {
    notices.push_back({{InFont("Paused \u2014 press a key")}, OverlayPlace::Centre});
  } else if (pause == PauseShown::ByFocus) {
    notices.push_back({{InFont("Paused")}, OverlayPlace::Centre});
  }
  // A note stands above the end's words, or alone at the bottom.
  if (!title.note.empty()) {
    const Notice note{{InFont(title.note)}, OverlayPlace::Bottom};
    if (!notices.empty() && notices.back().place == OverlayPlace::Bottom) {
      notices.back().cp437_lines.insert(notices.back().cp437_lines.begin(), note.cp437_lines[0]);
    } else {
      notices.push_back(note);
    }
  }
  return notices;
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
  localtime_r(&now, &local);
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
  std::fprintf(stderr, "wyrmbit: screenshot %s\n", path.string().c_str());
  return "screenshot saved to " + path.string();
}

}  // namespace host::sdl
