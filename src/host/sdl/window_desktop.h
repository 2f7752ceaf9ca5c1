// What the window does for the desktop rather than for the game: switching to full screen
// and back, and screenshots. The window host calls these for the window's own keys.
#pragma once

#include <SDL.h>

#include <filesystem>

namespace host::sdl {

// Alt+Enter: the desktop's full screen, or back to the window.
void ToggleFullscreen(SDL_Window* window);

// F12: a PNG of what the display shows, named by the date and time, in directory (created
// when needed; empty: the current directory). Says on standard error where it went.
void TakeScreenshot(const std::filesystem::path& directory);

}  // namespace host::sdl
