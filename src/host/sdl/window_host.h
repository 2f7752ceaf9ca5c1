// The window host: the game in an SDL2 window.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/host.h"

namespace host::sdl {

struct WindowOptions {
  bool fullscreen = false;
  int scale = 0;              // 0: fit the screen; N: the picture N times 320 x 240
  bool aspect = true;         // false: square pixels (320 x 200)
  bool pauseOnFocusLoss = true;
  std::filesystem::path screenshotDirectory;  // F12 writes PNGs here
};

// Opens the window; nullptr and a reason in error when it cannot be opened.
std::unique_ptr<Host> OpenWindow(const WindowOptions& options, std::string& error);

}  // namespace host::sdl
