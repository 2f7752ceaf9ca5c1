// The program around the game: the command line, the data directory, the host, and the
// end of the process with its exit code and, when asked, a dump of the machine's state.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_dir.h"
#include "app/recording.h"
#include "game/spine.h"
#include "host/headless/headless_host.h"
#include "host/headless/key_script.h"
#include "host/host.h"
#include "image/png_file.h"
#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/display.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/reset.h"
#include "pc/vga.h"
#include "play/play_state.h"
#include "runtime/setup.h"
#include "scores/scenes.h"
#ifdef WYRMBIT_WINDOW
#include "host/sdl/window_host.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int ExitUsage = 64;
constexpr int ExitDataDiffers = 65;  // a recording that is malformed, or made with other data
constexpr int ExitNoRecording = 66;  // a recording that cannot be read
constexpr int ExitSoftware = 70;
constexpr int ExitCannotCreate = 73;  // a recording or the replay's scratch copy cannot be made
constexpr int ExitDumpFailed = 74;   // also: the recording could not be written to its end

constexpr std::string_view Usage =
    "usage: wyrmbit [--data DIR] [--dump DIR] [window options]\n"
    "       wyrmbit --headless [--keys SCRIPT | --keys-file FILE] [--seed N] [--max-ms N]\n"
    "               [--data DIR] [--dump DIR] [--record FILE]\n"
    "       wyrmbit --replay FILE [--speed X | --headless [--timedemo]] [--data DIR] [--dump DIR]\n"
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
    "  --fullscreen           window: start in fullscreen\n"
    "  --scale N              window: the picture N times 320 x 240 (default: fit the screen)\n"
    "  --no-aspect            window: square pixels, 320 x 200\n"
    "  --no-pause-on-focus-loss  window: keep running when the window loses focus\n"
    "  --help, --version      this text; the version\n";

struct Options {
  std::optional<fs::path> data;
  bool headless = false;
  std::optional<std::string> keys;
  std::optional<std::string> keys_file;
  std::optional<uint32_t> seed;
  std::optional<uint64_t> max_ms;
  std::optional<fs::path> dump;
  bool fullscreen = false;
  std::optional<int> scale;
  bool no_aspect = false;
  bool no_pause_on_focus_loss = false;
  std::optional<fs::path> record;
  std::optional<fs::path> replay;
  std::optional<uint32_t> speed_permille;
  bool timedemo = false;
};

struct UsageError {
  std::string reason;
};

// Flushes what the game wrote to the terminal first, so messages come after it.
void Report(std::string_view message) {
  std::fflush(stdout);
  std::cerr << "wyrmbit: " << message << '\n' << std::flush;
}

int FailUsage(std::string_view reason) {
  std::fflush(stdout);
  std::cerr << "wyrmbit: " << reason << '\n' << Usage << std::flush;
  return ExitUsage;
}

// A speed factor as a decimal with at most three places, in thousandths.
uint32_t ParseSpeed(std::string_view text) {
  const UsageError error{"--speed needs a factor from 0.1 to 100 (at most three decimals), not '" + std::string(text) +
                         "'"};
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if ((whole.empty() && fraction.empty()) || whole.size() > 3 || fraction.size() > 3 ||
      (point != std::string_view::npos && fraction.empty())) {
    throw error;
  }
  uint32_t permille = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') throw error;
    permille = permille * 10 + uint32_t(c - '0');
  }
  permille *= 1000;
  uint32_t place = 100;
  for (char c : fraction) {
    if (c < '0' || c > '9') throw error;
    permille += uint32_t(c - '0') * place;
    place /= 10;
  }
  if (permille < 100 || permille > 100000) throw error;
  return permille;
}

template <typename Number>
Number ParseNumber(std::string_view option, std::string_view text, Number min, Number max) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    throw UsageError{std::string(option) + " needs a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + std::string(text) + "'"};
  }
  return value;
}

// Result: the options, or the exit code of a --help, --version or usage error.
struct Parsed {
  Options options;
  std::optional<int> exit_now;
};

Parsed ParseCommandLine(int argc, char** argv) {
  Parsed parsed;
  Options& o = parsed.options;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> inline_value;
    if (arg.starts_with("--")) {
      if (const size_t equals = arg.find('='); equals != std::string_view::npos) {
        inline_value = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
      }
    }
    auto value = [&]() -> std::string_view {
      if (inline_value) return *inline_value;
      if (i + 1 == args.size()) throw UsageError{std::string(arg) + " needs a value"};
      return args[++i];
    };
    auto once = [&](bool given) {
      if (given) throw UsageError{std::string(arg) + " is given twice"};
    };
    auto flag = [&](bool& target) {
      if (inline_value) throw UsageError{std::string(arg) + " takes no value"};
      target = true;
    };

    if (arg == "--help" || arg == "-h") {
      std::cout << Usage << std::flush;
      parsed.exit_now = 0;
      return parsed;
    }
    if (arg == "--version") {
      std::cout << "wyrmbit " << WYRMBIT_VERSION << '\n' << std::flush;
      parsed.exit_now = 0;
      return parsed;
    }
    if (arg == "--data") {
      once(o.data.has_value());
      const std::string_view dir = value();
      if (dir.empty()) throw UsageError{"--data needs a directory"};
      o.data = fs::path(dir);
    } else if (arg == "--headless") {
      flag(o.headless);
    } else if (arg == "--keys") {
      once(o.keys.has_value());
      o.keys = std::string(value());
    } else if (arg == "--keys-file") {
      once(o.keys_file.has_value());
      const std::string_view file = value();
      if (file.empty()) throw UsageError{"--keys-file needs a file name, or - for standard input"};
      o.keys_file = std::string(file);
    } else if (arg == "--seed") {
      once(o.seed.has_value());
      o.seed = ParseNumber<uint32_t>(arg, value(), 0, pc::clock::MsPerDay - 1);
    } else if (arg == "--max-ms") {
      once(o.max_ms.has_value());
      o.max_ms = ParseNumber<uint64_t>(arg, value(), 0, UINT64_MAX / 2);
    } else if (arg == "--dump") {
      once(o.dump.has_value());
      const std::string_view dir = value();
      if (dir.empty()) throw UsageError{"--dump needs a directory"};
      o.dump = fs::path(dir);
    } else if (arg == "--fullscreen") {
      flag(o.fullscreen);
    } else if (arg == "--scale") {
      once(o.scale.has_value());
      o.scale = ParseNumber<int>(arg, value(), 1, 16);
    } else if (arg == "--no-aspect") {
      flag(o.no_aspect);
    } else if (arg == "--no-pause-on-focus-loss") {
      flag(o.no_pause_on_focus_loss);
    } else if (arg == "--record") {
      once(o.record.has_value());
      const std::string_view file = value();
      if (file.empty()) throw UsageError{"--record needs a file name"};
      o.record = fs::path(file);
    } else if (arg == "--replay") {
      once(o.replay.has_value());
      const std::string_view file = value();
      if (file.empty()) throw UsageError{"--replay needs a file name"};
      o.replay = fs::path(file);
    } else if (arg == "--speed") {
      once(o.speed_permille.has_value());
      o.speed_permille = ParseSpeed(value());
    } else if (arg == "--timedemo") {
      flag(o.timedemo);
    } else if (arg.starts_with("-")) {
      throw UsageError{"unknown option " + std::string(arg)};
    } else {
      throw UsageError{"unexpected argument '" + std::string(arg) + "' (the game itself takes none)"};
    }
  }

  if (o.keys && o.keys_file) throw UsageError{"give the key script with --keys or --keys-file, not both"};
  if (o.replay) {
    if (o.record) throw UsageError{"--record and --replay do not go together"};
    if (o.keys || o.keys_file) throw UsageError{"--replay brings its own keys: no --keys or --keys-file"};
    if (o.seed) throw UsageError{"--replay brings its own seed: no --seed"};
  }
  if (o.timedemo) {
    if (!o.replay) throw UsageError{"--timedemo needs --replay FILE"};
    o.headless = true;  // a timedemo runs as fast as it can, which only the virtual clock does
  }
  if (o.speed_permille) {
    if (!o.replay) throw UsageError{"--speed needs --replay FILE"};
    if (o.headless) throw UsageError{"--speed is for a replay in the window; headless replays run at once"};
  }
  if (!o.headless) {
    // Keys, seeds and limits only mean something with the virtual clock.
    if (o.keys) throw UsageError{"--keys needs --headless (keys come from scripts only headless)"};
    if (o.keys_file) throw UsageError{"--keys-file needs --headless (keys come from scripts only headless)"};
    if (o.seed) throw UsageError{"--seed needs --headless"};
    if (o.max_ms) throw UsageError{"--max-ms needs --headless"};
  } else {
    if (o.fullscreen) throw UsageError{"--fullscreen is for the window, not --headless"};
    if (o.scale) throw UsageError{"--scale is for the window, not --headless"};
    if (o.no_aspect) throw UsageError{"--no-aspect is for the window, not --headless"};
    if (o.no_pause_on_focus_loss) throw UsageError{"--no-pause-on-focus-loss is for the window, not --headless"};
  }
  return parsed;
}

std::optional<std::string> ReadScriptFile(const std::string& name) {
  if (name == "-") {
    std::ostringstream text;
    text << std::cin.rdbuf();
    if (std::cin.bad()) return std::nullopt;
    return text.str();
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

uint32_t LocalTimeOfDayMs() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + int(ms)) % pc::clock::MsPerDay;
}

extern "C" void OnStopSignal(int) { host::RequestStop(); }

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// --- the dump ---------------------------------------------------------------------------

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    const auto byte = uint8_t(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(byte));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string StateJson(int exit_code) {
  const pc::vga::Cursor cursor = pc::vga::GetCursor();
  std::string json = "{\n";
  json += "  \"exit\": " + std::to_string(exit_code) + ",\n";
  json += "  \"mode\": " + std::to_string(unsigned(pc::vga::Mode())) + ",\n";
  json += "  \"clock_ms\": " + std::to_string(pc::clock::NowMs()) + ",\n";
  json += "  \"cursor\": {\n";
  json += "    \"col\": " + std::to_string(cursor.col) + ",\n";
  json += "    \"row\": " + std::to_string(cursor.row) + "\n";
  json += "  },\n";
  json += "  \"cpuClass\": " + std::to_string(unsigned(runtime::CpuClass)) + ",\n";
  json += "  \"scene\": {\n";
  json += "    \"displayName\": " + JsonString(pc::Cp437ToUtf8(scores::CurrentScene.displayName.View())) + ",\n";
  json += "    \"pictureFile\": " + JsonString(pc::Cp437ToUtf8(scores::CurrentScene.pictureFile.View())) + "\n";
  json += "  },\n";
  json += "  \"play\": {";
  const char* separator = "\n";
  play::ForEachPlayField([&](std::string_view name, long value) {
    json += separator;
    json += "    " + JsonString(name) + ": " + std::to_string(value);
    separator = ",\n";
  });
  json += "\n  }\n}\n";
  return json;
}

// The text screen's rows as UTF-8. Code 0 shows as a blank, as on the screen.
std::string TextScreen() {
  std::string text;
  for (int row = 0; row < pc::vga::TextRows; ++row) {
    std::string cp437;
    for (int col = 0; col < pc::vga::TextColumns; ++col) {
      const char c = char(pc::Byte(pc::TextSegment, uint16_t((row * pc::vga::TextColumns + col) * 2)));
      cp437 += c == 0 ? ' ' : c;
    }
    cp437.erase(cp437.find_last_not_of(' ') + 1);
    text += pc::Cp437ToUtf8(cp437) + "\n";
  }
  return text;
}

std::string WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) return path.string() + ": cannot be written";
  return {};
}

std::string WriteDump(const fs::path& dir, int exit_code) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error || !fs::is_directory(dir)) return dir.string() + ": cannot make the directory";

  const auto* video = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  const auto& dac = pc::vga::Dac();
  pc::display::Image screen = pc::display::Render();
  const image::RgbImage png{screen.width, screen.height, std::move(screen.rgb)};
  for (const std::string& failure : {
           WriteFile(dir / "video.bin", {reinterpret_cast<const char*>(video), 65536}),
           WriteFile(dir / "dac.bin", {reinterpret_cast<const char*>(dac.data()), dac.size()}),
           WriteFile(dir / "text.txt", TextScreen()),
           image::WriteRgbPng(dir / "screen.png", png),
           WriteFile(dir / "state.json", StateJson(exit_code)),
       }) {
    if (!failure.empty()) return failure;
  }
  // The score table as the run left it; a replay's lives only in its scratch copy.
  if (const fs::path scores = pc::dos::Resolve("SCORES.DAT"); !scores.empty()) {
    std::ifstream in(scores, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.bad()) {
      if (std::string failure = WriteFile(dir / "SCORES.DAT", bytes.str()); !failure.empty()) return failure;
    }
  }
  return {};
}

int Finish(const Options& options, int exit_code) {
  std::fflush(stdout);
  if (options.dump) {
    if (const std::string failure = WriteDump(*options.dump, exit_code); !failure.empty()) {
      Report("dump: " + failure);
      return ExitDumpFailed;
    }
  }
  return exit_code;
}

// The recording named by --replay, or the exit code that refuses it.
struct LoadedRecording {
  app::recording::Recording recording;
  std::optional<int> refused;
};

LoadedRecording LoadRecording(const fs::path& file) {
  LoadedRecording loaded;
  const std::optional<std::string> text = ReadScriptFile(file.string());
  if (!text) {
    Report("--replay " + file.string() + ": cannot be read");
    loaded.refused = ExitNoRecording;
    return loaded;
  }
  loaded.recording = app::recording::ParseRecording(*text);
  if (!loaded.recording.error.empty()) {
    Report("--replay " + file.string() + ": " + loaded.recording.error);
    loaded.refused = ExitDataDiffers;
  }
  return loaded;
}

int Run(const Options& options) {
  host::headless::ParsedScript keys;
  std::optional<LoadedRecording> replay;
  if (options.replay) {
    replay = LoadRecording(options.replay->string());
    if (replay->refused) return *replay->refused;
    keys = replay->recording.script;
  } else if (options.headless) {
    std::string script;
    std::string source = "--keys";
    if (options.keys) {
      script = *options.keys;
    } else if (options.keys_file) {
      source = "--keys-file " + *options.keys_file;
      const std::optional<std::string> text = ReadScriptFile(*options.keys_file);
      if (!text) return FailUsage(source + ": cannot be read");
      script = *text;
    }
    keys = host::headless::ParseKeyScript(script);
    if (!keys.error.empty()) {
      Report(source + ": " + keys.error);
      return ExitUsage;
    }
  }

  if (options.data && !fs::is_directory(*options.data)) {
    return FailUsage("--data " + options.data->string() + ": no such directory");
  }
  app::DataDirectory data = app::PrepareDataDirectory(options.data);
  if (!data.error.empty()) {
    Report(data.error);
    return 2;
  }
  // The game runs inside the data directory; paths given relative to where we started
  // must keep meaning what they meant.
  data.path = fs::absolute(data.path);
  Options resolved = options;
  if (resolved.dump) resolved.dump = fs::absolute(*resolved.dump);
  if (resolved.record) resolved.record = fs::absolute(*resolved.record);

  // A replay plays in a copy, so the player's own scores are never touched.
  const fs::path player_data = data.path;
  std::optional<app::recording::ReplayDirectory> scratch;
  if (replay) {
    std::string error;
    scratch.emplace(data.path, replay->recording.header, error);
    if (!error.empty()) {
      Report(error);
      return ExitCannotCreate;
    }
    data.path = scratch->Path();
  }

  pc::ResetMachine();
  pc::dos::SetCurrentDirectory(data.path);
  if (::chdir(data.path.c_str()) != 0) {
    Report(data.path.string() + ": cannot enter the data directory");
    return 2;
  }

  uint32_t seed = 0;
  if (replay) {
    const app::recording::Header& header = replay->recording.header;
    const std::string difference = app::recording::CompareFiles(header.files, app::recording::CheckDataFiles());
    if (!difference.empty()) {
      Report("--replay " + options.replay->string() + ": " + difference + "; not replayed");
      return ExitDataDiffers;
    }
    if (header.version != WYRMBIT_VERSION) {
      Report("--replay: recorded by wyrmbit " + header.version + ", played by " + WYRMBIT_VERSION +
             "; it may go its own way");
    }
    seed = header.seed;
  } else if (options.headless) {
    seed = options.seed.value_or(0);
  } else {
    seed = LocalTimeOfDayMs();
  }
  pc::clock::SetStartTimeOfDayMs(seed);

  std::unique_ptr<app::recording::Recorder> recorder;
  if (resolved.record) {
    std::string error;
    recorder = app::recording::Recorder::Start(*resolved.record,
                                               app::recording::DescribeStart(WYRMBIT_VERSION, seed), error);
    if (!recorder) {
      Report("--record: " + error);
      return ExitCannotCreate;
    }
  }

  std::unique_ptr<host::Host> host;
  if (options.headless) {
    host = std::make_unique<host::headless::HeadlessHost>(std::move(keys),
                                                          host::headless::HeadlessOptions{options.max_ms});
  } else {
#ifdef WYRMBIT_WINDOW
    host::sdl::WindowOptions window;
    window.fullscreen = options.fullscreen;
    window.scale = options.scale.value_or(0);
    window.aspect = !options.no_aspect;
    window.pauseOnFocusLoss = !options.no_pause_on_focus_loss;
    window.screenshotDirectory = player_data / "screenshots";
    if (replay) {
      window.replay = std::move(keys);
      window.replaySpeedPermille = options.speed_permille.value_or(1000);
    }
    std::string error;
    host = host::sdl::OpenWindow(window, error);
    if (!host) {
      Report("cannot open the window: " + error);
      return 1;
    }
#else
    Report("this build has no window: run it with --headless");
    return 1;
#endif
  }
  host::Install(host.get());
  InstallStopHandlers();
  if (recorder) recorder->Watch();

  const auto started = std::chrono::steady_clock::now();
  int exit_code = 0;
  std::string message;
  try {
    game::RunProgram();
  } catch (const pc::ProcessEnd& end) {
    exit_code = end.code;
    message = end.message;
  } catch (const std::exception& failure) {
    exit_code = ExitSoftware;
    message = std::string("wyrmbit: internal error: ") + failure.what();
    pc::dos::CloseAll();
  }
  const auto real_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  if (recorder) recorder->Finish(exit_code);
  int code = Finish(resolved, exit_code);
  host::Install(nullptr);
  if (!message.empty()) {
    std::fflush(stdout);
    std::cerr << message << '\n' << std::flush;
  }
  if (recorder && !recorder->Error().empty()) {
    Report("--record: " + recorder->Error() + "; the recording is incomplete");
    if (code == exit_code) code = ExitDumpFailed;
  }
  if (options.timedemo) {
    const uint64_t frames = pc::clock::DelayCount();
    const uint64_t virtual_ms = pc::clock::NowMs();
    std::cout << "timedemo: " << frames << " frames, " << virtual_ms << " ms of game time in " << real_ms
              << " ms of real time";
    if (real_ms > 0) std::cout << " (" << frames * 1000 / uint64_t(real_ms) << " frames/s)";
    std::cout << '\n' << std::flush;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Parsed parsed;
  try {
    parsed = ParseCommandLine(argc, argv);
  } catch (const UsageError& error) {
    return FailUsage(error.reason);
  }
  if (parsed.exit_now) return *parsed.exit_now;
  try {
    return Run(parsed.options);
  } catch (const std::exception& failure) {
    Report(std::string("internal error: ") + failure.what());
    return ExitSoftware;
  }
}
