// The program around the game: the command line, the data directory, the host, and the
// end of the process with its exit code and, when asked, a dump of the machine's state.
#include <unistd.h>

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

#include "app/command_line.h"
#include "app/data_dir.h"
#include "app/dump.h"
#include "app/exit_codes.h"
#include "app/recording.h"
#include "game/spine.h"
#include "host/headless/headless_host.h"
#include "host/headless/key_script.h"
#include "host/host.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/process.h"
#include "pc/reset.h"
#ifdef WYRMBIT_WINDOW
#include "host/sdl/window_host.h"
#endif

namespace app {
namespace {

namespace fs = std::filesystem;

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
    return data.failure_code;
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
}  // namespace app

int main(int argc, char** argv) {
  app::Parsed parsed;
  try {
    parsed = app::ParseCommandLine(argc, argv);
  } catch (const app::UsageError& error) {
    return app::FailUsage(error.reason);
  }
  if (parsed.exit_now) return *parsed.exit_now;
  try {
    return app::Run(parsed.options);
  } catch (const std::exception& failure) {
    app::Report(std::string("internal error: ") + failure.what());
    return app::ExitSoftware;
  }
}
