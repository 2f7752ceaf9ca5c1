// The command line of the program around the game: main reads it once, before anything
// else runs, and prints the usage with the reason when it is bad.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The usage that --help prints and a bad command line follows with: the synopsis, then a
// line for each option. Made from the same table of options as the manual page.
std::string Usage();

// The manual page's SYNOPSIS and OPTIONS sections in roff, from that table too: the
// synopsis is --help's, word for word. The build writes the page with them.
std::string ManualSynopsis();
std::string ManualOptions();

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
  std::optional<std::string> comforts;  // a list ParseComfortList takes
  bool verbose = false;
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
