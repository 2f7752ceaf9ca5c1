// The window host: the game in an SDL2 window. The program opens it once at start, when
// it is not run headless, and installs it as the host.
//
// Mode 13h shows at 4:3 as a monitor showed it, text mode as 80 x 25 cells with a blinking
// cursor, crisp at whole multiples; the picture is the largest that fits the window, sharp
// pixels, black around it. Alt+Enter switches between the window and the desktop's full
// screen; F12 writes a PNG of the picture as shown into screenshot_directory; Pause stops
// the game until the next key, which the game does not get. Closing the window, SIGINT and
// SIGTERM end the program with 255 at the next host call; Ctrl+Break and Ctrl+C raise the
// PC's break. Once the game has ended, the program may ask for the end screen
// (Host::ShowEndScreen): the last screen stays until a key, a click, a pad's press or the
// window's closing.
//
// With the environment variable WYRMBIT_REPORT_FIRST_FRAME set (to anything but empty), the
// first text-mode frame shown prints "wyrmbit: first frame at steady clock N ns" to standard
// error, N the monotonic clock (CLOCK_MONOTONIC) when it went up, so a program that spawned
// this one can tell how long the start took (bench/window does).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/comforts/comforts.h"
#include "host/host.h"
#include "host/script/key_script.h"

namespace host::sdl {

struct WindowOptions {
  bool fullscreen = false;
  // 0: the window opens at 960 x 720 (or the largest whole multiple of 320 x 240 that fits
  // the screen); N: at N times 320 x 240. Either way it can be resized at will, and the
  // picture follows.
  int scale = 0;
  bool aspect = true;         // false: square pixels (320 x 200)
  bool pause_on_focus_loss = true;
  std::filesystem::path icon_file;  // the window's icon, a PNG; empty or unreadable: SDL's own
  std::filesystem::path screenshot_directory;  // F12 writes PNGs here (created when needed);
                                               // empty: the current directory
  // A recording to play back: its keys come by its clock and frames, as in a headless run,
  // and keys typed meanwhile are dropped (Ctrl+Break and closing still end it). Once its last
  // key is in, the keyboard takes over at the normal speed.
  std::optional<script::ParsedScript> replay;
  uint32_t replay_speed_permille = 1000;  // the replay's speed in thousandths of the recorded one
  // The player's comforts (window_comforts.h), and where a change on the settings screen is
  // kept: empty, or why it could not be.
  comforts::Settings comforts;
  std::function<std::string(const comforts::Settings&)> save_settings;
  bool verbose = false;  // say once what the window cannot do (no sound device)
  // What keeps the game from going as it should and is no reason to stop (the scores
  // cannot be saved): shown over the picture and in the title bar as the window opens.
  std::vector<std::string> start_notes;
};

// Tells the player in a box of the desktop's, for a start from a menu that has no terminal to
// read standard error on; returns once the box is closed (at once where none can be shown).
void ShowMessageBox(const std::string& title, const std::string& message);

// Opens the window; nullptr and a reason in error when it cannot be opened.
std::unique_ptr<Host> OpenWindow(const WindowOptions& options, std::string& error);

}  // namespace host::sdl
