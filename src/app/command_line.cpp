#include "app/command_line.h"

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

}  // namespace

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

}  // namespace app
