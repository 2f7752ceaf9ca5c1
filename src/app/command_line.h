// The command line of the program around the game: main reads it once, before anything
// else runs, and prints the usage with the reason when it is bad.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view Usage =
    "usage: wyrmbit [--data DIR] [--dump DIR] [window options]\n"
    "       wyrmbit --headless [--keys SCRIPT | --keys-file FILE] [--seed N] [--max-ms N]\n"
    "               [--data DIR] [--dump DIR] [--record FILE]\n"
    "       wyrmbit --replay FILE [--speed X | --headless [--timedemo]] [--data DIR] [--dump DIR]\n"
    "       wyrmbit --link FILE | --verify FILE|LINK [--data DIR]\n"
    "\n"
    "  --data DIR             play in DIR (default: the player's own data directory)\n"
    "  --headless             no window; a virtual clock; keys only from a key script\n"
    "  --keys SCRIPT          the key script, e.g. '1 wait:500 <down> <enter> \"name\"'\n"
    "  --keys-file FILE       the key script from FILE ('-': standard input)\n"
    "  --seed N               the time of day at start, N ms after midnight (default 0)\n"
    "  --max-ms N             end with code 254 once the virtual clock passes N ms\n"
    "  --dump DIR             at the end, write the screen, memory and state into DIR\n"
    "  --record FILE          write the session into FILE as it goes, to replay it later\n"
    "  --replay FILE          play a recording back in a scratch copy of the data\n"
    "  --speed X              window replay: X times the recorded speed (0.1 to 100)\n"
    "  --timedemo             replay headless as fast as it goes; print frames and times\n"
    "  --daily                play today's game: the day's scene and seed, alike for everyone\n"
    "  --link FILE            print the recording FILE as a link that proves its score\n"
    "  --verify FILE|LINK     replay a link (or a recording) and say what it scored\n"
    "  --fullscreen           window: start in fullscreen\n"
    "  --scale N              window: the picture N times 320 x 240 (default: fit the screen)\n"
    "  --no-aspect            window: square pixels, 320 x 200\n"
    "  --no-pause-on-focus-loss  window: keep running when the window loses focus\n"
    "  --no-end-screen        window: close at once when the game ends\n"
    "  --help, --version      this text; the version\n";

struct Options {
  std::optional<std::filesystem::path> data;
  bool headless = false;
  std::optional<std::string> keys;
  std::optional<std::string> keys_file;
  std::optional<uint32_t> seed;
  std::optional<uint64_t> max_ms;
  std::optional<std::filesystem::path> dump;
  bool fullscreen = false;
  std::optional<int> scale;
  bool no_aspect = false;
  bool no_pause_on_focus_loss = false;
  bool no_end_screen = false;
  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> replay;
  std::optional<uint32_t> speed_permille;
  bool timedemo = false;
  bool daily = false;
  std::optional<std::filesystem::path> link;
  std::optional<std::string> verify;
  bool operator==(const Options&) const = default;
};

struct UsageError {
  std::string reason;
};

// The options, or the exit code of a --help or --version that has printed its text.
struct Parsed {
  Options options;
  std::optional<int> exit_now;
};

// The options, or the exit code of --help or --version (which print their text). A bad
// command line throws UsageError with a one-line reason.
Parsed ParseCommandLine(int argc, char** argv);

}  // namespace app
