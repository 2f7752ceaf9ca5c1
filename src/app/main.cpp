// The program around the game: the command line, the data directory, the host, and the
// end of the process with its exit code and, when asked, a dump of the machine's state.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/comforts.h"
#include "app/data_dir.h"
#include "app/dump.h"
#include "app/exit_codes.h"
#include "app/link_command.h"
#include "app/os_program.h"
#include "app/session.h"
#include "app/verdict.h"
#include "app/window_icon.h"
#include "hosts/headless/headless_host.h"
#include "host/script/key_script.h"
#include "host/host.h"
#include "pc/clock.h"
#include "pc/os_files.h"
#include "pc/whole_files.h"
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
  pc::os_files::WriteToStream(stderr, "wyrmbit: " + std::string(message) + "\n");
}

// A message the game or a host ended with ("key script ended") is theirs, printed as it
// stands: scripts that drive the headless host match it to the letter.
void ReportEnding(std::string_view message) {
  std::fflush(stdout);
  pc::os_files::WriteToStream(stderr, std::string(message) + "\n");
}

int FailUsage(std::string_view reason) {
  std::fflush(stdout);
  pc::os_files::WriteToStream(stderr, "wyrmbit: " + std::string(reason) + "\n" + Usage());
  return ExitUsage;
}

std::optional<std::string> ReadScriptFile(const std::string& name) {
  std::string text;
  const int error = name == "-" ? pc::os_files::ReadWholeStream(stdin, text)
                                : pc::os_files::ReadWholeFile(pc::os_files::PathOf(name), text);
  if (error != 0) return std::nullopt;
  // A script saved by an editor that marks its UTF-8 begins with the mark, which types nothing.
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(ByteOrderMark)) text.erase(0, ByteOrderMark.size());
  return text;
}

uint32_t LocalTimeOfDayMs() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  pc::os_files::LocalTime(seconds, local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + int(ms)) % pc::clock::MsPerDay;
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

// The keys come from the recording in a replay (read here, parsed by the session), from the
// key script headless, and from the player in the window.
struct Keys {
  std::optional<std::string> replay;
  host::script::ParsedScript script;
  std::vector<std::string> warnings;  // said at the start: the window shows them too
  std::optional<int32_t> day;  // --daily: the day's game
};

// The day's opening is typed before the player's keys: in the window as a replay that
// hands the keyboard over once it is in.
void OpenTheDay(Keys& keys) {
  keys.day = verdict::Today();
  const int scene = verdict::DailySceneIndex(*keys.day, verdict::ShippedSceneCount(ShippedDataDirectory()));
  const auto opening = host::script::ParseKeyScript(verdict::DailyOpening(scene));
  keys.script.events.insert(keys.script.events.begin(), opening.events.begin(), opening.events.end());
}

std::optional<int> ReadKeys(const Options& options, Keys& keys) {
  if (options.replay) {
    keys.replay = ReadScriptFile(options.replay->string());
    if (keys.replay) return std::nullopt;
    Report("--replay " + options.replay->string() + ": cannot be read");
    return ExitNoRecording;
  }
  if (!options.headless) {
    if (options.daily) OpenTheDay(keys);
    return std::nullopt;
  }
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
  keys.script = host::script::ParseKeyScript(script);
  if (!keys.script.error.empty()) {
    Report(source + ": " + keys.script.error);
    return ExitUsage;
  }
  if (options.daily) OpenTheDay(keys);
  return std::nullopt;
}

DataDirectory PlayerDirectory(const Options& options) {
  // Only a directory that is plainly not there is a bad option; one that cannot be looked at
  // is the data directory's failure, with its DOS code.
  if (std::error_code error; options.data && !fs::is_directory(*options.data, error) &&
                             (!error || error == std::errc::no_such_file_or_directory)) {
    return {{}, "--data " + options.data->string() + ": no such directory", ExitUsage, {}};
  }
  return PrepareDataDirectory(options.data);
}

std::unique_ptr<host::Host> OpenHost(const Options& options, Keys& keys, Session& session, Refusal& refusal) {
  if (session.replay) keys.script = std::move(session.replay->script);
  if (options.headless) {
    return std::make_unique<host::headless::HeadlessHost>(std::move(keys.script),
                                                          host::headless::HeadlessOptions{options.max_ms});
  }
#ifdef WYRMBIT_WINDOW
  host::sdl::WindowOptions window;
  window.fullscreen = options.fullscreen;
  window.scale = options.scale.value_or(0);
  window.aspect = !options.no_aspect;
  window.pause_on_focus_loss = !options.no_pause_on_focus_loss;
  window.screenshot_directory = session.player_data / "screenshots";
  window.icon_file = FindWindowIcon();
  window.start_notes = keys.warnings;
  window.comforts = session.settings;
  window.verbose = options.verbose;
  window.save_settings = [directory = session.player_data](const host::comforts::Settings& settings) {
    return SaveSettings(directory, settings);
  };
  if (session.replay || keys.day) {
    window.replay = std::move(keys.script);
    window.replay_speed_permille = options.speed_permille.value_or(1000);
  }
  std::string error;
  std::unique_ptr<host::Host> opened = host::sdl::OpenWindow(window, error);
  if (!opened) refusal = {ExitNoWindow, "cannot open the window: " + error};
  return opened;
#else
  refusal = {ExitNoWindow, "this build has no window: run it with --headless"};
  return nullptr;
#endif
}

// The comforts kept in the player's directory, or those given, which the window keeps for
// the next starts (a headless run, a test's or a script's, leaves the player's choice alone).
host::comforts::Settings ChooseComforts(const Options& options, const fs::path& player_data) {
  host::comforts::Settings settings = LoadSettings(player_data);
  if (!options.comforts) return settings;
  std::string ignored;  // the command line has checked the list
  settings = host::comforts::ParseComfortList(*options.comforts, settings, ignored).value_or(settings);
  if (options.headless) return settings;
  if (const std::string failure = SaveSettings(player_data, settings); !failure.empty()) {
    Report("--comforts: not kept: " + failure);
  }
  return settings;
}

// What differs on the desktop: the command line says where the data, the seed, the record
// and the keys come from, and every word goes to standard error.
SessionPolicy DesktopPolicy(const Options& options, Keys& keys) {
  SessionPolicy policy;
  policy.player_directory = [&options] { return PlayerDirectory(options); };
  policy.replay = std::move(keys.replay);
  if (options.replay) policy.replay_name = "--replay " + options.replay->string();
  policy.seed = [&options, &keys] {
    if (keys.day) return verdict::DailySeed(*keys.day);
    return options.headless ? options.seed.value_or(0) : LocalTimeOfDayMs();
  };
  policy.day = keys.day;
  if (options.record) policy.record = fs::absolute(*options.record);
  policy.warn = [&keys](const std::string& warning) {
    Report(warning);
    keys.warnings.push_back(warning);
  };
  policy.comforts = [&options](const fs::path& player_data) { return ChooseComforts(options, player_data); };
  policy.open_host = [&options, &keys](Session& session, Refusal& refusal) {
    return OpenHost(options, keys, session, refusal);
  };
  return policy;
}

void PrintTimedemo(int64_t real_ms) {
  const uint64_t frames = pc::clock::DelayCount();
  const uint64_t virtual_ms = pc::clock::NowMs();
  std::string line = "timedemo: " + std::to_string(frames) + " frames, " + std::to_string(virtual_ms) +
                     " ms of game time in " + std::to_string(real_ms) + " ms of real time";
  if (real_ms > 0) line += " (" + std::to_string(frames * 1000 / uint64_t(real_ms)) + " frames/s)";
  pc::os_files::WriteToStream(stdout, line + "\n");
}

// The dump comes first (the recording's last line is written already), so that whatever
// the game's message says has already been kept; a recording that could not be written to
// its end fails the run.
int EndSession(const Options& options, Session& session, const Ending& ending) {
  int code = WriteDumpIfAsked(options, ending.exit_code);
  host::Install(nullptr);
  if (!ending.message.empty()) ReportEnding(ending.message);
  if (session.recorder && !session.recorder->Error().empty()) {
    Report("--record " + session.recorder->Error() + "; the recording is incomplete");
    if (code == ending.exit_code) code = ExitDumpFailed;
  }
  if (options.timedemo) PrintTimedemo(ending.real_ms);
  if (!options.no_end_screen) {
    host::EndScreen end = ending.words;
    // The title bar is where a desktop player looks last: it says how to share the game.
    if (options.record && !session.replay) {
      end.words += " — its link: wyrmbit --link " + pc::os_files::Utf8Of(fs::absolute(*options.record));
    } else if (end.brief && !session.replay) {
      end.words += " — to share a game: wyrmbit --record FILE, then wyrmbit --link FILE";
    }
    session.host->ShowEndScreen(end);
  }
  return code;
}

int Run(Options options) {
  if (options.link) return PrintLink(*options.link);
  if (options.verify) return PrintVerdict(*options.verify, options.data);
  // The game runs inside the data directory; paths given relative to where we started
  // must keep meaning what they meant.
  if (options.dump) options.dump = fs::absolute(*options.dump);
  Keys keys;
  if (const std::optional<int> refused = ReadKeys(options, keys)) return *refused;
  Session session;
  if (const std::optional<Refusal> refused = Prepare(session, DesktopPolicy(options, keys))) {
    if (refused->exit_code == ExitUsage) return FailUsage(refused->message);
    Report(refused->message);
#ifdef WYRMBIT_WINDOW
    // Started from a desktop's menu, a second game would end unseen: no terminal shows the line.
    if (refused->exit_code == ExitDataInUse && !options.headless && !os_program::HasTerminal()) {
      host::sdl::ShowMessageBox("wyrmbit cannot start", "wyrmbit: " + refused->message);
    }
#endif
    return refused->exit_code;
  }
  os_program::InstallStopHandlers(host::RequestStop);
  return EndSession(options, session, Play(session));
}

}  // namespace
}  // namespace app

int main(int argc, char** argv) {
  app::os_program::UseParentConsole();
  std::vector<std::string> words = app::os_program::Utf8Arguments(argc, argv);
  std::vector<char*> word_pointers;
  for (std::string& word : words) word_pointers.push_back(word.data());
  word_pointers.push_back(nullptr);
  app::Parsed parsed;
  try {
    parsed = app::ParseCommandLine(int(words.size()), word_pointers.data());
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
