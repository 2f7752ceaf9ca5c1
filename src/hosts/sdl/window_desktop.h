// What the window does for the desktop rather than for the game: the title bar, switching to
// full screen and back, and screenshots. The window host calls these for the window's own
// keys and whenever what the title bar should say may have changed.
#pragma once

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/sdl/window_draw.h"
#include "image/png_file.h"

namespace host::sdl {

using Clock = std::chrono::steady_clock;

// The title bar: "wyrmbit", and after a dash what the player should know now: a passing
// note (where a screenshot went) for two seconds, else how the game ended, else a pause.
struct TitleState {
  std::string shown = "wyrmbit";
  std::string ended;  // "ended: File error!" once the game has ended
  std::string note;
  Clock::time_point note_until{};
};

enum class PauseShown { None, ByKey, ByFocus };

void ShowNote(TitleState& title, std::string note, Clock::time_point now);
void UpdateTitle(SDL_Window* window, TitleState& title, PauseShown pause, Clock::time_point now);
// The same words over the picture, for fullscreen, where no title bar shows: the pause in
// the middle, a note (a screenshot's place) and how the game ended with "press a key to
// close" at the bottom, and "Replay: your keys are not used" at the top while a recording
// types. Called after UpdateTitle, which lets a note go when its time is up.
std::vector<Notice> Notices(const TitleState& title, PauseShown pause, bool replaying);
// When the note goes; none while there is none.
std::optional<Clock::time_point> TitleWake(const TitleState& title, Clock::time_point now);

// Called once before the window opens. SDL gives an X window manager the title in UTF-8
// (_NET_WM_NAME, which desktops show) only when the C library's character type converts it:
// under the C locale a title with a dash in it ("Paused \u2014 press a key") would reach the
// title bar only in the legacy, mis-encoded name. So the character type becomes the
// environment's when that is UTF-8, else C.UTF-8; nothing of the game depends on it.
void UseUtf8Titles();

struct FullscreenState {
  bool maximized_before = false;  // the window was maximised when it went full screen
};

// Alt+Enter: the desktop's full screen, or back to the window as it was (maximised again
// if it was, never below its minimum size).
void ToggleFullscreen(SDL_Window* window, FullscreenState& state);

// F12: picture (the window's, as shown: 4:3, or square pixels with --no-aspect, without the
// black around it) as a PNG named by the date and time in directory (created when
// needed; empty: the current directory). Returns the note for the title bar; says on
// standard error too where it went.
std::string TakeScreenshot(const std::filesystem::path& directory, const image::RgbImage& picture);

// The window's icon from a PNG; a file that cannot be read leaves SDL's own.
void SetWindowIcon(SDL_Window* window, const std::filesystem::path& png);

// The smallest window: a picture of 320 x 200 (320 x 240 at 4:3).
inline constexpr int MinimumWidth = 320;
int MinimumHeight(bool aspect);

}  // namespace host::sdl
