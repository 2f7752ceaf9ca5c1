#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <vector>

#include "pc/clock.h"

namespace app {
namespace {

namespace fs = std::filesystem;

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

std::string_view NonEmpty(std::string_view value, std::string_view reason) {
  if (value.empty()) throw UsageError{std::string(reason)};
  return value;
}

enum class Takes { Value, Nothing };

// One option: its name, whether it takes a value, and how it stores what it is given (a flag
// is given an empty value). A value may be given once; a flag may be repeated.
struct KnownOption {
  std::string_view name;
  Takes takes;
  void (*store)(Options& o, std::string_view value);
};

const KnownOption KnownOptions[] = {
    {"--data", Takes::Value,
     [](Options& o, std::string_view dir) { o.data = fs::path(NonEmpty(dir, "--data needs a directory")); }},
    {"--headless", Takes::Nothing, [](Options& o, std::string_view) { o.headless = true; }},
    {"--keys", Takes::Value, [](Options& o, std::string_view script) { o.keys = std::string(script); }},
    {"--keys-file", Takes::Value,
     [](Options& o, std::string_view file) {
       o.keys_file = std::string(NonEmpty(file, "--keys-file needs a file name, or - for standard input"));
     }},
    {"--seed", Takes::Value,
     [](Options& o, std::string_view n) { o.seed = ParseNumber<uint32_t>("--seed", n, 0, pc::clock::MsPerDay - 1); }},
    {"--max-ms", Takes::Value,
     [](Options& o, std::string_view n) { o.max_ms = ParseNumber<uint64_t>("--max-ms", n, 0, UINT64_MAX / 2); }},
    {"--dump", Takes::Value,
     [](Options& o, std::string_view dir) { o.dump = fs::path(NonEmpty(dir, "--dump needs a directory")); }},
    {"--fullscreen", Takes::Nothing, [](Options& o, std::string_view) { o.fullscreen = true; }},
    {"--scale", Takes::Value, [](Options& o, std::string_view n) { o.scale = ParseNumber<int>("--scale", n, 1, 16); }},
    {"--no-aspect", Takes::Nothing, [](Options& o, std::string_view) { o.no_aspect = true; }},
    {"--no-pause-on-focus-loss", Takes::Nothing, [](Options& o, std::string_view) { o.no_pause_on_focus_loss = true; }},
    {"--no-end-screen", Takes::Nothing, [](Options& o, std::string_view) { o.no_end_screen = true; }},
    {"--record", Takes::Value,
     [](Options& o, std::string_view file) { o.record = fs::path(NonEmpty(file, "--record needs a file name")); }},
    {"--replay", Takes::Value,
     [](Options& o, std::string_view file) { o.replay = fs::path(NonEmpty(file, "--replay needs a file name")); }},
    {"--speed", Takes::Value, [](Options& o, std::string_view factor) { o.speed_permille = ParseSpeed(factor); }},
    {"--timedemo", Takes::Nothing, [](Options& o, std::string_view) { o.timedemo = true; }},
    {"--daily", Takes::Nothing, [](Options& o, std::string_view) { o.daily = true; }},
    {"--link", Takes::Value,
     [](Options& o, std::string_view file) { o.link = fs::path(NonEmpty(file, "--link needs a recording's file name")); }},
    {"--verify", Takes::Value,
     [](Options& o, std::string_view what) { o.verify = std::string(NonEmpty(what, "--verify needs a file or a link")); }},
};

// The program runs in one of four modes: --headless (or --timedemo) takes away the window
// and --replay plays a recording.
using Modes = unsigned;
constexpr Modes Window = 1u << 0;
constexpr Modes Headless = 1u << 1;
constexpr Modes WindowReplay = 1u << 2;
constexpr Modes HeadlessReplay = 1u << 3;
constexpr Modes NoMode = 0;
constexpr Modes NoReplay = Window | Headless;
constexpr Modes AnyReplay = WindowReplay | HeadlessReplay;
constexpr Modes AnyWindow = Window | WindowReplay;
constexpr Modes AnyHeadless = Headless | HeadlessReplay;

Modes ModeOf(const Options& o) {
  const bool headless = o.headless || o.timedemo;
  if (o.replay) return headless ? HeadlessReplay : WindowReplay;
  return headless ? Headless : Window;
}

// What the options given need of the mode. The first rule broken gives the reason, so an
// option that a mode refuses for more than one reason has a row for each, the likelier
// mistake first.
struct ModeRule {
  bool (*given)(const Options& o);
  Modes allowed;
  std::string_view reason;
};

const ModeRule ModeRules[] = {
    {[](const Options& o) { return o.keys && o.keys_file; }, NoMode,
     "give the key script with --keys or --keys-file, not both"},
    {[](const Options& o) { return o.record.has_value(); }, NoReplay, "--record and --replay do not go together"},
    {[](const Options& o) { return o.keys || o.keys_file; }, NoReplay,
     "--replay brings its own keys: no --keys or --keys-file"},
    {[](const Options& o) { return o.seed.has_value(); }, NoReplay, "--replay brings its own seed: no --seed"},
    {[](const Options& o) { return o.timedemo; }, AnyReplay, "--timedemo needs --replay FILE"},
    {[](const Options& o) { return o.daily; }, NoReplay, "--replay brings its own day: no --daily"},
    {[](const Options& o) { return o.daily && o.seed; }, NoMode, "the day's game has the day's seed: no --seed"},
    {[](const Options& o) { return o.speed_permille.has_value(); }, AnyReplay, "--speed needs --replay FILE"},
    {[](const Options& o) { return o.speed_permille.has_value(); }, AnyWindow,
     "--speed is for a replay in the window; headless replays run at once"},
    // Keys, seeds and limits only mean something with the virtual clock.
    {[](const Options& o) { return o.keys.has_value(); }, AnyHeadless,
     "--keys needs --headless (keys come from scripts only headless)"},
    {[](const Options& o) { return o.keys_file.has_value(); }, AnyHeadless,
     "--keys-file needs --headless (keys come from scripts only headless)"},
    {[](const Options& o) { return o.seed.has_value(); }, AnyHeadless, "--seed needs --headless"},
    {[](const Options& o) { return o.max_ms.has_value(); }, AnyHeadless, "--max-ms needs --headless"},
    {[](const Options& o) { return o.fullscreen; }, AnyWindow, "--fullscreen is for the window, not --headless"},
    {[](const Options& o) { return o.scale.has_value(); }, AnyWindow, "--scale is for the window, not --headless"},
    {[](const Options& o) { return o.no_aspect; }, AnyWindow, "--no-aspect is for the window, not --headless"},
    {[](const Options& o) { return o.no_pause_on_focus_loss; }, AnyWindow,
     "--no-pause-on-focus-loss is for the window, not --headless"},
    {[](const Options& o) { return o.no_end_screen; }, AnyWindow, "--no-end-screen is for the window, not --headless"},
};

const KnownOption& FindOption(std::string_view arg) {
  for (const KnownOption& option : KnownOptions) {
    if (option.name == arg) return option;
  }
  if (arg.starts_with("-")) throw UsageError{"unknown option " + std::string(arg)};
  throw UsageError{"unexpected argument '" + std::string(arg) + "' (the game itself takes none)"};
}

}  // namespace

Parsed ParseCommandLine(int argc, char** argv) {
  Parsed parsed;
  Options& o = parsed.options;
  std::vector<std::string_view> given;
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
    const KnownOption& option = FindOption(arg);
    if (option.takes == Takes::Nothing) {
      if (inline_value) throw UsageError{std::string(arg) + " takes no value"};
      option.store(o, {});
      continue;
    }
    if (std::find(given.begin(), given.end(), option.name) != given.end()) {
      throw UsageError{std::string(arg) + " is given twice"};
    }
    given.push_back(option.name);
    if (!inline_value && i + 1 == args.size()) throw UsageError{std::string(arg) + " needs a value"};
    option.store(o, inline_value ? *inline_value : args[++i]);
  }

  // --link and --verify play no game: they take no option of one, and --verify only the data.
  if (o.link || o.verify) {
    Options rest = o;
    rest.link.reset();
    rest.verify.reset();
    if (o.verify) rest.data.reset();
    if (o.link && o.verify) throw UsageError{"give --link or --verify, not both"};
    if (!(rest == Options{})) {
      throw UsageError{o.link ? "--link FILE takes no other option" : "--verify takes no option but --data DIR"};
    }
    return parsed;
  }

  const Modes mode = ModeOf(o);
  for (const ModeRule& rule : ModeRules) {
    if (rule.given(o) && (rule.allowed & mode) == 0) throw UsageError{std::string(rule.reason)};
  }
  if (o.timedemo) o.headless = true;  // a timedemo runs as fast as it can, which only the virtual clock does
  return parsed;
}

}  // namespace app
