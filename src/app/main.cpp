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
#include <system_error>

#include "app/command_line.h"
#include "app/data_dir.h"
#include "app/dump.h"
#include "app/end_screen.h"
#include "app/exit_codes.h"
#include "app/link_command.h"
#include "app/play_program.h"
#include "app/recording.h"
#include "app/verdict.h"
#include "app/window_icon.h"
#include "hosts/headless/headless_host.h"
#include "host/script/key_script.h"
#include "host/host.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/reset.h"
#ifdef WYRMBIT_WINDOW
#include "hosts/sdl/window_host.h"
#endif

namespace app {
namespace {

namespace fs = std::filesystem;

// Every message of the program takes one form, "wyrmbit: WHAT: WHY" on one line of standard
// error, after whatever the game wrote to the terminal (flushed first).
void Report(std::string_view message) {
  std::fflush(stdout);
  std::cerr << "wyrmbit: " << message << '\n' << std::flush;
}

// A message the game or a host ended with ("key script ended") is theirs, printed as it
// stands: scripts that drive the headless host match it to the letter.
void ReportEnding(std::string_view message) {
  std::fflush(stdout);
  std::cerr << message << '\n' << std::flush;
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

// With --dump, the dump of how the game ended; a dump that fails fails the run.
int WriteDumpIfAsked(const Options& options, int exit_code) {
  std::fflush(stdout);
  if (options.dump) {
    if (const std::string failure = WriteDump(*options.dump, exit_code); !failure.empty()) {
      Report("dump: " + failure);
      return ExitDumpFailed;
    }
  }
  return exit_code;
}

// The exit code that ends a run before the game starts; none while the run goes on.
using Refusal = std::optional<int>;

// What a run gathers before the game starts. The members are destroyed in reverse: the host
// first, then the recorder, and the replay's scratch copy last, once nothing plays in it.
struct Session {
  Options options;  // --dump and --record made absolute: the game runs in the data directory
  std::optional<app::recording::Recording> replay;
  host::script::ParsedScript keys;
  std::filesystem::path player_data;  // the player's data directory, or --data
  std::filesystem::path play_data;    // where the game runs: player_data, or the replay's copy
  std::optional<app::recording::ReplayDirectory> scratch;
  uint32_t seed = 0;
  std::optional<int32_t> day;  // --daily: the day's game
  std::unique_ptr<app::recording::Recorder> recorder;
  std::unique_ptr<host::Host> host;
};

Refusal LoadRecording(const fs::path& file, Session& session) {
  const std::optional<std::string> text = ReadScriptFile(file.string());
  if (!text) {
    Report("--replay " + file.string() + ": cannot be read");
    return ExitNoRecording;
  }
  session.replay = app::recording::ParseRecording(*text);
  if (!session.replay->error.empty()) {
    Report("--replay " + file.string() + ": " + session.replay->error);
    return ExitDataDiffers;
  }
  session.keys = session.replay->script;
  return std::nullopt;
}

Refusal ReadKeyScript(const Options& options, Session& session) {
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
  session.keys = host::script::ParseKeyScript(script);
  if (!session.keys.error.empty()) {
    Report(source + ": " + session.keys.error);
    return ExitUsage;
  }
  return std::nullopt;
}

// The keys come from the recording in a replay, from the key script headless, and from the
// player in the window.
Refusal ReadKeys(const Options& options, Session& session) {
  if (options.replay) return LoadRecording(*options.replay, session);
  if (options.headless) {
    if (const Refusal refused = ReadKeyScript(options, session)) return refused;
  }
  if (options.daily) {
    // The day's opening is typed before the player's keys: in the window as a replay that
    // hands the keyboard over once it is in.
    session.day = verdict::Today();
    const int scene = verdict::DailySceneIndex(*session.day, verdict::ShippedSceneCount(ShippedDataDirectory()));
    const auto opening = host::script::ParseKeyScript(verdict::DailyOpening(scene));
    session.keys.events.insert(session.keys.events.begin(), opening.events.begin(), opening.events.end());
  }
  return std::nullopt;
}

Refusal PrepareData(const Options& options, Session& session) {
  // Only a directory that is plainly not there is a bad option; one that cannot be looked at
  // is the data directory's failure, with its DOS code.
  if (std::error_code error; options.data && !fs::is_directory(*options.data, error) &&
                             (!error || error == std::errc::no_such_file_or_directory)) {
    return FailUsage("--data " + options.data->string() + ": no such directory");
  }
  const app::DataDirectory data = app::PrepareDataDirectory(options.data);
  if (!data.error.empty()) {
    Report(data.error);
    return data.failure_code;
  }
  // The game runs inside the data directory; paths given relative to where we started
  // must keep meaning what they meant.
  session.player_data = fs::absolute(data.path);
  session.play_data = session.player_data;
  session.options = options;
  if (session.options.dump) session.options.dump = fs::absolute(*session.options.dump);
  if (session.options.record) session.options.record = fs::absolute(*session.options.record);
  return std::nullopt;
}

// A replay plays in a copy, so the player's own scores are never touched.
Refusal MakeReplayCopy(Session& session) {
  if (!session.replay) return std::nullopt;
  std::string error;
  session.scratch.emplace(session.player_data, session.replay->header, error);
  if (!error.empty()) {
    Report("--replay " + session.options.replay->string() + ": " + error);
    return ExitCannotCreate;
  }
  session.play_data = session.scratch->Path();
  return std::nullopt;
}

Refusal EnterDataDirectory(const Session& session) {
  pc::ResetMachine();
  pc::dos::SetCurrentDirectory(session.play_data);
  if (::chdir(session.play_data.c_str()) != 0) {
    Report(session.play_data.string() + ": cannot enter the data directory");
    return ExitNoDataDirectory;
  }
  return std::nullopt;
}

// A replay plays only with the data it was recorded with, from its own seed.
Refusal ChooseSeed(Session& session) {
  const Options& options = session.options;
  if (session.replay) {
    const app::recording::Header& header = session.replay->header;
    const std::string difference = app::recording::CompareFiles(header.files, app::recording::CheckDataFiles());
    if (!difference.empty()) {
      Report("--replay " + options.replay->string() + ": " + difference + "; not replayed");
      return ExitDataDiffers;
    }
    const std::string warning = app::recording::VersionWarning(header, WYRMBIT_VERSION);
    if (!warning.empty()) Report("--replay " + options.replay->string() + ": " + warning);
    session.seed = header.seed;
  } else if (session.day) {
    session.seed = verdict::DailySeed(*session.day);
  } else if (options.headless) {
    session.seed = options.seed.value_or(0);
  } else {
    session.seed = LocalTimeOfDayMs();
  }
  pc::clock::SetStartTimeOfDayMs(session.seed);
  return std::nullopt;
}

Refusal StartRecorder(Session& session) {
  if (!session.options.record) return std::nullopt;
  std::string error;
  app::recording::Header header = app::recording::DescribeStart(WYRMBIT_VERSION, session.seed);
  header.day = session.day;
  session.recorder = app::recording::Recorder::Start(*session.options.record, header, error);
  if (!session.recorder) {
    Report("--record " + error);
    return ExitCannotCreate;
  }
  return std::nullopt;
}

Refusal OpenHost(Session& session) {
  const Options& options = session.options;
  if (options.headless) {
    session.host = std::make_unique<host::headless::HeadlessHost>(std::move(session.keys),
                                                                  host::headless::HeadlessOptions{options.max_ms});
    return std::nullopt;
  }
#ifdef WYRMBIT_WINDOW
  host::sdl::WindowOptions window;
  window.fullscreen = options.fullscreen;
  window.scale = options.scale.value_or(0);
  window.aspect = !options.no_aspect;
  window.pause_on_focus_loss = !options.no_pause_on_focus_loss;
  window.screenshot_directory = session.player_data / "screenshots";
  window.icon_file = FindWindowIcon();
  if (session.replay || session.day) {
    window.replay = std::move(session.keys);
    window.replay_speed_permille = options.speed_permille.value_or(1000);
  }
  std::string error;
  session.host = host::sdl::OpenWindow(window, error);
  if (!session.host) {
    Report("cannot open the window: " + error);
    return ExitNoWindow;
  }
  return std::nullopt;
#else
  Report("this build has no window: run it with --headless");
  return ExitNoWindow;
#endif
}

// How the game ended: its exit code, the message to print after the dump, and how long it ran.
struct Ending {
  int exit_code = 0;
  std::string message;
  int64_t real_ms = 0;
};

Ending PlayGame() {
  const auto started = std::chrono::steady_clock::now();
  const app::GameEnd end = app::PlayProgram();
  Ending ending{end.exit_code, end.internal_error ? "wyrmbit: " + end.message : end.message, 0};
  if (ending.exit_code == 0 && ending.message.empty()) ending.message = app::UnloadedPictureReport();
  ending.real_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  return ending;
}

void PrintTimedemo(int64_t real_ms) {
  const uint64_t frames = pc::clock::DelayCount();
  const uint64_t virtual_ms = pc::clock::NowMs();
  std::cout << "timedemo: " << frames << " frames, " << virtual_ms << " ms of game time in " << real_ms
            << " ms of real time";
  if (real_ms > 0) std::cout << " (" << frames * 1000 / uint64_t(real_ms) << " frames/s)";
  std::cout << '\n' << std::flush;
}

// The recording's last line and the dump come first, so that whatever the game's message
// says has already been kept; a recording that could not be written to its end fails the run.
int EndSession(Session& session, const Ending& ending) {
  if (session.recorder) session.recorder->Finish(ending.exit_code);
  int code = WriteDumpIfAsked(session.options, ending.exit_code);
  host::Install(nullptr);
  if (!ending.message.empty()) ReportEnding(ending.message);
  if (session.recorder && !session.recorder->Error().empty()) {
    Report("--record " + session.recorder->Error() + "; the recording is incomplete");
    if (code == ending.exit_code) code = ExitDumpFailed;
  }
  if (session.options.timedemo) PrintTimedemo(ending.real_ms);
  if (!session.options.no_end_screen) {
    host::EndScreen end = DescribeEnd(ending.exit_code);
    // The title bar is where a desktop player looks last: it says how to share the game.
    if (session.options.record && !session.replay) {
      end.words += " — its link: wyrmbit --link " + session.options.record->string();
    } else if (end.brief && !session.replay) {
      end.words += " — to share a game: wyrmbit --record FILE, then wyrmbit --link FILE";
    }
    session.host->ShowEndScreen(end);
  }
  return code;
}

int Run(const Options& options) {
  if (options.link) return PrintLink(*options.link);
  if (options.verify) return PrintVerdict(*options.verify, options.data);
  Session session;
  if (const Refusal refused = ReadKeys(options, session)) return *refused;
  if (const Refusal refused = PrepareData(options, session)) return *refused;
  if (const Refusal refused = MakeReplayCopy(session)) return *refused;
  if (const Refusal refused = EnterDataDirectory(session)) return *refused;
  if (const Refusal refused = ChooseSeed(session)) return *refused;
  if (const Refusal refused = StartRecorder(session)) return *refused;
  if (const Refusal refused = OpenHost(session)) return *refused;
  host::Install(session.host.get());
  InstallStopHandlers();
  if (session.recorder) session.recorder->Watch();
  return EndSession(session, PlayGame());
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
