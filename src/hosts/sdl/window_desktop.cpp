/*
 * Words the title bar and the notices over the picture from one TitleState, switches full screen,
 * and writes screenshots. ShowNote sets a note and its end, TitleWake gives that end as the time
 * to wake, and UpdateTitle clears the note once it has come; Notices only reads the state, so it
 * relies on UpdateTitle having run first. UseUtf8Titles changes the character type of the whole
 * process, not of the window alone.
 */
#include "hosts/sdl/window_desktop.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "hosts/sdl/sdl_handles.h"
#include "pc/cp437.h"
#include "pc/os_files.h"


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
    // The lead byte tells how many bytes the character takes: 0xE2 lies between 0xE0 and 0xEF, so
    // 3. A stray continuation byte counts as 1, so the loop moves on whatever the input.
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    // A character cut off at the end of the text must not take remove_prefix past it, which is
    // undefined.
    length = std::min(length, utf8.size());
    const std::optional<std::string> character = pc::Utf8ToCp437(utf8.substr(0, length));
    // One byte goes out for each character, so a line's size is its width in the font's cells.
    out += character && character->size() == 1 ? *character : std::string("?");
    utf8.remove_prefix(length);
  }
  return out;
}

// By the locale's name ("en_GB.UTF-8", "C.utf8"), which every system's C library gives.
bool CharactersAreUtf8() {
  // A null locale only asks for the current name and changes nothing.
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  if (name == nullptr) return false;
  std::string lower;
  // The cast matters: tolower is undefined for a negative char other than EOF.
  for (const char* c = name; *c != '\0'; ++c) lower += char(std::tolower(static_cast<unsigned char>(*c)));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

void UseUtf8Titles() {
  if (CharactersAreUtf8()) return;
  // A call that succeeds has already changed the character type, so the name is checked again: an
  // environment of en_GB.ISO-8859-1 is accepted by setlocale but fails the second test.
  if (std::setlocale(LC_CTYPE, "") && CharactersAreUtf8()) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") && CharactersAreUtf8()) return;
  // Undoes an environment's locale that took effect but was not UTF-8.
  std::setlocale(LC_CTYPE, "C");
}

// A new note replaces one still showing and gets its full time; the title bar itself changes at
// the next UpdateTitle.
void ShowNote(TitleState& title, std::string note, Clock::time_point now) {
  title.note = std::move(note);
  title.note_until = now + NoteShown;
}

void UpdateTitle(SDL_Window* window, TitleState& title, PauseShown pause, Clock::time_point now) {
  // The end itself counts as over, so a wake at exactly the time TitleWake gave finds the note due
  // to go.
  if (!title.note.empty() && now >= title.note_until) title.note.clear();
  std::string words = title.note;
  if (words.empty()) words = title.ended;
  if (words.empty() && pause == PauseShown::ByKey) words = "Paused \u2014 press a key";
  if (words.empty() && pause == PauseShown::ByFocus) words = "Paused";
  const std::string text = words.empty() ? std::string("wyrmbit") : "wyrmbit \u2014 " + words;
  // SDL is called only when the words change. This holds only if title.shown starts as the title
  // the window was opened with.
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
    std::string line = InFont(title.note);
    // Only the end's words are put at the bottom before this, and always last, so looking at the
    // back is enough. The joined notice then reads: the note, how the game ended, "press a key to
    // close".
    if (!notices.empty() && notices.back().place == OverlayPlace::Bottom) {
      std::vector<std::string>& end = notices.back().cp437_lines;
      std::vector<std::string> lines{std::move(line)};
      lines.insert(lines.end(), end.begin(), end.end());
      end = std::move(lines);
    } else {
      notices.push_back({{std::move(line)}, OverlayPlace::Bottom});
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
  // The surface borrows icon's pixels without copying them, so icon is declared first and outlives
  // it. Rows are packed, 4 bytes to a pixel.
  SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                                 icon.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (surface) SDL_SetWindowIcon(window, surface.get());
}

int MinimumHeight(bool aspect) { return aspect ? 240 : 200; }

void ToggleFullscreen(SDL_Window* window, FullscreenState& state) {
  const uint32_t flags = SDL_GetWindowFlags(window);
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test finds the desktop's full screen
  // too.
  if (flags & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowFullscreen(window, 0);
    if (state.maximized_before) SDL_MaximizeWindow(window);
    return;
  }
  // Taken from the flags read before the switch, while they still describe the window.
  state.maximized_before = flags & SDL_WINDOW_MAXIMIZED;
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::string TakeScreenshot(const std::filesystem::path& directory, const image::RgbImage& picture) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path into = directory.empty() ? fs::current_path(ec) : directory;
  // The error is not looked at here: a directory that could not be made shows up as the failure to
  // write the picture.
  fs::create_directories(into, ec);

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  pc::os_files::LocalTime(now, local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = std::string("wyrmbit-") + stamp;
  fs::path path = into / (stem + ".png");
  // Pictures taken within the same second get -2, -3 and so on instead of replacing the first. If
  // exists fails it returns false, which ends the search.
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
