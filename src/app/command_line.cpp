/*
 * Turns the program's arguments into an Options value, and writes the usage and manual texts from
 * the same tables. ParseCommandLine looks each argument up in KnownOptions and calls the row's
 * store function, which converts the value and puts it in Options. Once all arguments are read,
 * the options are checked together: --link and --verify on their own, the others against ModeRules
 * for the mode they add up to. A mistake at any of these steps is thrown as a UsageError with its
 * reason. Usage, ManualSynopsis and ManualOptions walk KnownOptions and Synopsis, so a new row
 * shows up in parsing, help and manual at once.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "host/comforts/comforts.h"
#include "pc/clock.h"
#include "pc/os_files.h"
#include "pc/whole_files.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A speed factor as a decimal with at most three places, in thousandths.
uint32_t ParseSpeed(std::string_view text) {
  // Built before parsing because each refusal below throws this same message, whichever check
  // fails.
  const UsageError error{"--speed needs a factor from 0.1 to 100 (at most three decimals), not '" + std::string(text) +
                         "'"};
  const size_t point = text.find('.');
  // Without a point, find gives npos and substr takes the whole text, so "2" is all whole part and
  // no fraction.
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // A leading point is accepted (".5") but a trailing one is not ("5."), nor is an empty text.
  // Three digits on either side limit the result to 999999 thousandths, so the sums below cannot
  // overflow.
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
  // The worth in thousandths of the next decimal: 100, then 10, then 1. For "1.25" the whole part
  // gives 1000 and the decimals add 2 * 100 and 5 * 10, which makes 1250.
  uint32_t place = 100;
  for (char c : fraction) {
    if (c < '0' || c > '9') throw error;
    permille += uint32_t(c - '0') * place;
    place /= 10;
  }
  // The range is checked on the finished sum, as the digit limits alone let through "0.05" (50)
  // and "100.001" (100001).
  if (permille < 100 || permille > 100000) throw error;
  return permille;
}

template <typename Number>
Number ParseNumber(std::string_view option, std::string_view text, Number min, Number max) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared as well: "12x"
  // would otherwise pass as 12. A number too big for the type comes back as an error instead of
  // wrapping, and a leading space or plus sign is refused. Both bounds are inclusive.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    throw UsageError{std::string(option) + " needs a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + std::string(text) + "'"};
  }
  return value;
}

// Hands back the view it was given, so a store function can wrap its value in the check. It
// catches an empty value in either form, "--data=" or a separate empty argument, which the parsing
// loop lets through.
std::string_view NonEmpty(std::string_view value, std::string_view reason) {
  if (value.empty()) throw UsageError{std::string(reason)};
  return value;
}

enum class Takes { Value, Nothing };

// One option: its name, whether it takes a value, and how it stores what it is given (a flag
// is given an empty value). A value may be given once; a flag may be repeated. Its value's
// name, its line in --help and its paragraph in the manual page come with it, so the two
// never tell different stories. In the manual, the value's name and other words in capitals
// are set in italics and options in bold.
struct KnownOption {
  std::string_view name;
  Takes takes;
  // A plain function pointer, so a row's lambda can capture nothing, and each one that reports an
  // error has to spell its option's name again.
  void (*store)(Options& o, std::string_view value);  // none: --help and --version, read first
  // Roff looks words up here through IsValueName, which is how one-letter names such as N and X
  // get their italics.
  std::string_view value;                            // e.g. DIR; empty for a flag
  // The prefix "window:" has a meaning beyond the wording: ManualOptions gathers the window
  // options by it. Changing it in a row drops that option from the manual's list.
  std::string_view help;
  // Must stay free of line breaks, since Roff protects only the first character of a text from
  // being read as a request.
  std::string_view manual;
};

// The order of the rows is the order in --help and in the manual. An option that only suits some
// modes also needs a row in ModeRules, and Synopsis is written by hand, so it has to be kept in
// step.
const KnownOption KnownOptions[] = {
    {"--data", Takes::Value,
     [](Options& o, std::string_view dir) { o.data = pc::os_files::PathOf(NonEmpty(dir, "--data needs a directory")); }, "DIR",
     "play in DIR (default: the player's own data directory)",
     "Play in DIR instead of the player's own data directory."},
    {"--headless", Takes::Nothing, [](Options& o, std::string_view) { o.headless = true; }, "",
     "no window; a virtual clock; keys only from a key script",
     "No window; a virtual clock; keys only from a key script (see KEY SCRIPTS)."},
    {"--keys", Takes::Value, [](Options& o, std::string_view script) { o.keys = std::string(script); }, "SCRIPT",
     "the key script, e.g. '1 wait:500 <down> <enter> \"name\"'", "Headless: the key script SCRIPT."},
    {"--keys-file", Takes::Value,
     [](Options& o, std::string_view file) {
       o.keys_file = std::string(NonEmpty(file, "--keys-file needs a file name, or - for standard input"));
     },
     "FILE", "the key script from FILE ('-': standard input)",
     "Headless: the key script in FILE; - reads it from standard input."},
    {"--seed", Takes::Value,
     [](Options& o, std::string_view n) { o.seed = ParseNumber<uint32_t>("--seed", n, 0, pc::clock::MsPerDay - 1); },
     "N", "the time of day at start, N ms after midnight (default 0)",
     "Headless: the time of day at start, N milliseconds after midnight (default 0), so that random numbers "
     "repeat."},
    {"--max-ms", Takes::Value,
     [](Options& o, std::string_view n) { o.max_ms = ParseNumber<uint64_t>("--max-ms", n, 0, UINT64_MAX / 2); }, "N",
     "end with code 254 once the virtual clock passes N ms",
     "Headless: end with exit code 254 once the virtual clock passes N milliseconds."},
    {"--dump", Takes::Value,
     [](Options& o, std::string_view dir) { o.dump = pc::os_files::PathOf(NonEmpty(dir, "--dump needs a directory")); }, "DIR",
     "at the end, write the screen, memory and state into DIR",
     "At the end, write video.bin, dac.bin, text.txt, screen.png, state.json and the SCORES.DAT the run left "
     "into DIR."},
    {"--record", Takes::Value,
     [](Options& o, std::string_view file) { o.record = pc::os_files::PathOf(NonEmpty(file, "--record needs a file name")); },
     "FILE", "write the session into FILE as it goes, to replay it later",
     "Write the session into FILE as it goes: a key script with the moment of every key, which --replay plays "
     "back exactly."},
    {"--replay", Takes::Value,
     [](Options& o, std::string_view file) { o.replay = pc::os_files::PathOf(NonEmpty(file, "--replay needs a file name")); },
     "FILE", "play a recording back in a scratch copy of the data",
     "Play the recording FILE back, in a scratch copy of the data directory. In the window the player's keys "
     "are not used while it plays, and the picture says so."},
    {"--speed", Takes::Value, [](Options& o, std::string_view factor) { o.speed_permille = ParseSpeed(factor); },
     "X", "window replay: X times the recorded speed (0.1 to 100)",
     "In the window, replay X times as fast as recorded (0.1 to 100)."},
    {"--timedemo", Takes::Nothing, [](Options& o, std::string_view) { o.timedemo = true; }, "",
     "replay headless as fast as it goes; print frames and times",
     "Replay headless as fast as it goes and print the frames and times."},
    {"--daily", Takes::Nothing, [](Options& o, std::string_view) { o.daily = true; }, "",
     "play today's game: the day's scene and seed, alike for everyone",
     "Play today's game: one scene and one seed for each UTC day, the same for every player."},
    {"--link", Takes::Value,
     [](Options& o, std::string_view file) {
       o.link = pc::os_files::PathOf(NonEmpty(file, "--link needs a recording's file name"));
     },
     "FILE", "print the recording FILE as a link that proves its score",
     "Print the recording FILE as a link (#g=...) that the page opens and verifies; it carries the house "
     "rules the game was played under."},
    {"--verify", Takes::Value,
     [](Options& o, std::string_view what) { o.verify = std::string(NonEmpty(what, "--verify needs a file or a link")); },
     "LINK", "replay LINK (a link, a file holding one, or a recording) and say what it scored",
     "Replay LINK (a link, a file holding one, or a recording) at full speed under the house rules it names, "
     "and print its verdict in one line; exit 0 when verified, else the replay's refusal code with the reason."},
    {"--fullscreen", Takes::Nothing, [](Options& o, std::string_view) { o.fullscreen = true; }, "",
     "window: start in fullscreen", "Start in fullscreen."},
    {"--scale", Takes::Value, [](Options& o, std::string_view n) { o.scale = ParseNumber<int>("--scale", n, 1, 16); },
     "N", "window: the picture N times 320 x 240 (default: fit the screen)",
     "Open the window at N times 320 x 240 (default: the largest that fits the screen)."},
    {"--no-aspect", Takes::Nothing, [](Options& o, std::string_view) { o.no_aspect = true; }, "",
     "window: square pixels, 320 x 200", "Show square pixels (320 x 200) instead of the monitor's 4:3."},
    {"--no-pause-on-focus-loss", Takes::Nothing, [](Options& o, std::string_view) { o.no_pause_on_focus_loss = true; },
     "", "window: keep running when the window loses focus", "Keep the game running when the window loses focus."},
    {"--no-end-screen", Takes::Nothing, [](Options& o, std::string_view) { o.no_end_screen = true; }, "",
     "window: close at once when the game ends",
     "Close the window at once when the game ends, instead of keeping the last screen until a key."},
    {"--verbose", Takes::Nothing, [](Options& o, std::string_view) { o.verbose = true; }, "",
     "window: say what it cannot do (no sound device)",
     "In the window, say on standard error what it cannot do, such as play sounds with no sound device."},
    {"--comforts", Takes::Value,
     [](Options& o, std::string_view list) {
       std::string error;
       // The list is parsed here only to refuse a bad one while the command line is still being
       // read. The parsed result is dropped and the text itself is stored.
       if (!host::comforts::ParseComfortList(list, {}, error)) throw UsageError{"--comforts: " + error};
       o.comforts = std::string(list);
     },
     "LIST",
     "comforts and house rules: all, none or a LIST such as status-line,sounds,push-down (kept; window: F2)",
     "Play with comforts: all, none, or a comma-separated LIST of their names; the choice is kept in the "
     "player's directory for the next starts; in the window F2 opens the settings screen, which changes it "
     "too, and F3 mutes the sounds. "
     "status-line, food-ring, sounds, english and clear-colours (the worm, its head and the food in colours that "
     "every eye tells apart, with the marks) change nothing in the game. The house rules push-down (a new "
     "score pushes the entries below it down), last-scene (the scene menu's marker stops at the last scene) "
     "and capital-q (Q leaves game over as q does) change what the game does, and a recording names those it "
     "was played under. Default: the original way, none."},
    {"--help", Takes::Nothing, nullptr, "", "this text", "Print the usage and exit."},
    {"--version", Takes::Nothing, nullptr, "", "the version", "Print the version and exit."},
};

// The ways to run the program, as --help and the manual show them, each after "wyrmbit ".
// Options in brackets may be given, a bar parts choices.
const std::string_view Synopsis[] = {
    "[--data DIR] [--dump DIR] [--record FILE] [--daily] [window options]",
    "--headless [--keys SCRIPT | --keys-file FILE] [--seed N | --daily] [--max-ms N] [--data DIR] [--dump DIR] "
    "[--record FILE]",
    "--replay FILE [--speed X] [--data DIR] [--dump DIR] [window options]",
    "--replay FILE --headless [--timedemo] [--data DIR] [--dump DIR]",
    "--link FILE | --verify LINK [--data DIR]",
};

// The end of the first word: the first space outside brackets, so a bracket is never broken.
size_t WordEnd(std::string_view words) {
  // Counts the brackets still open, and a space ends the word only when there are none. "[--data
  // DIR] [--dump DIR]" therefore gives 12, the space after the first closing bracket, and not 7.
  int depth = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == '[') ++depth;
    if (words[i] == ']') --depth;
    if (words[i] == ' ' && depth <= 0) return i;
  }
  return words.size();
}

// Breaks words into lines of at most width characters, later lines indented by indent.
std::string Wrapped(std::string_view words, size_t first_indent, size_t indent, size_t width) {
  std::string out;
  // The first indent is only counted, never written: the caller has already put that many
  // characters on the line.
  size_t column = first_indent;
  bool line_empty = true;
  while (!words.empty()) {
    const size_t end = WordEnd(words);
    const std::string_view word = words.substr(0, end);
    // The last word has no space after it, so the step past the space is held to what is left;
    // removing more than the view holds would be undefined.
    words.remove_prefix(std::min(end + 1, words.size()));
    // Never breaks before a line's first word, so a word wider than the line stands whole on its
    // own instead of leaving an empty line. In the first synopsis line the column is 66 after
    // [--daily]; [window options] would bring it to 83, past 80, and so it moves down.
    if (!line_empty && column + 1 + word.size() > width) {
      out += '\n' + std::string(indent, ' ');
      column = indent;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_empty = false;
  }
  return out;
}

// Tells a value's one-letter name from any other lone capital, which Roff leaves as it is.
bool IsValueName(std::string_view word) {
  return std::any_of(std::begin(KnownOptions), std::end(KnownOptions),
                     [word](const KnownOption& option) { return option.value == word; });
}

// Text as roff: options (a word starting with a dash and a letter) in bold, words in
// capitals (and the values' names) in italics, the rest as it is, with roff's own characters escaped.
std::string Roff(std::string_view text) {
  std::string out;
  const auto is_upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto is_word = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  // A bare hyphen may be typeset as something other than a minus, which would spoil an option
  // copied from the manual, and a bare backslash would start an escape.
  const auto escaped = [](std::string_view part) {
    std::string e;
    for (char c : part) {
      if (c == '-') e += "\\-";
      else if (c == '\\') e += "\\e";
      else e += c;
    }
    return e;
  };
  size_t i = 0;
  while (i < text.size()) {
    // Judged from the character before, so the dash inside "push-down" does not start an option.
    const bool word_start = i == 0 || !is_word(text[i - 1]);
    // A dash must be followed by another dash or by a letter or digit, so the lone "-" that stands
    // for standard input stays plain. The run then takes in inner dashes, which keeps
    // --no-end-screen in one piece.
    if (word_start && text[i] == '-' && i + 1 < text.size() && (text[i + 1] == '-' || is_word(text[i + 1]))) {
      size_t end = i;
      while (end < text.size() && (text[end] == '-' || is_word(text[end]))) ++end;
      out += "\\fB" + escaped(text.substr(i, end - i)) + "\\fR";
      i = end;
      continue;
    }
    if (word_start && is_upper(text[i])) {
      size_t end = i;
      while (end < text.size() && is_upper(text[end])) ++end;
      // A letter or digit right after the capitals rules the run out, as in "Play" or "F2", and so
      // does a dot or an apostrophe. Of the rest, two capitals or more are enough, while a single
      // one must be a value's name: N is set in italics, Q is not.
      const bool whole = end == text.size() || (!is_word(text[end]) && text[end] != '.' && text[end] != '\'');
      if (whole && (end - i >= 2 || IsValueName(text.substr(i, end - i)))) {
        out += "\\fI" + escaped(text.substr(i, end - i)) + "\\fR";
        i = end;
        continue;
      }
      out += escaped(text.substr(i, end - i));
      i = end;
      continue;
    }
    out += escaped(text.substr(i, 1));
    ++i;
  }
  // A line that starts with a dot or an apostrophe would be read as a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// The program runs in one of four modes: --headless (or --timedemo) takes away the window
// and --replay plays a recording.
using Modes = unsigned;
// One bit for each mode, so that a rule can name a set of modes in a single value. ModeOf returns
// exactly one of these four bits.
constexpr Modes Window = 1u << 0;
constexpr Modes Headless = 1u << 1;
constexpr Modes WindowReplay = 1u << 2;
constexpr Modes HeadlessReplay = 1u << 3;
// The empty set. It shares no bit with any mode, so a rule that allows NoMode refuses its options
// wherever they are given, which suits options that contradict each other.
constexpr Modes NoMode = 0;
constexpr Modes NoReplay = Window | Headless;
constexpr Modes AnyReplay = WindowReplay | HeadlessReplay;
constexpr Modes AnyWindow = Window | WindowReplay;
constexpr Modes AnyHeadless = Headless | HeadlessReplay;

Modes ModeOf(const Options& o) {
  // --timedemo counts as headless here because ParseCommandLine sets o.headless for it only after
  // the rules have run. Alone it gives Headless, which its own rule then refuses for want of
  // --replay.
  const bool headless = o.headless || o.timedemo;
  if (o.replay) return headless ? HeadlessReplay : WindowReplay;
  return headless ? Headless : Window;
}

// What the options given need of the mode. The first rule broken gives the reason, so an
// option that a mode refuses for more than one reason has a row for each, the likelier
// mistake first.
struct ModeRule {
  // May test one option or a pair; the row applies only when this returns true.
  bool (*given)(const Options& o);
  Modes allowed;
  std::string_view reason;
};

// The order decides which message the player sees. "--replay FILE --seed 5" breaks two rows, the
// one that allows NoReplay and the one that allows AnyHeadless; the first stands higher, so the
// answer is that a replay brings its own seed, not that --headless is needed.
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
    // Names must match in full, with no abbreviations. Rows without a store function are passed
    // over, so the caller may call store on the result without a check.
    if (option.name == arg && option.store) return option;
  }
  if (arg.starts_with("-")) throw UsageError{"unknown option " + std::string(arg)};
  throw UsageError{"unexpected argument '" + std::string(arg) + "' (the game itself takes none)"};
}

}  // namespace

std::string Usage() {
  constexpr size_t Indent = 7;  // under the "wyrmbit" of "usage: wyrmbit"
  constexpr size_t HelpColumn = 25;
  constexpr size_t Width = 80;
  std::string usage;
  for (std::string_view line : Synopsis) {
    // "usage: " is as long as Indent, so the later forms line up under the first.
    usage += usage.empty() ? "usage: " : std::string(Indent, ' ');
    usage += Wrapped("wyrmbit " + std::string(line), Indent, Indent + 8, Width) + '\n';
  }
  usage += '\n';
  for (const KnownOption& option : KnownOptions) {
    std::string named = "  " + std::string(option.name);
    if (!option.value.empty()) (named += ' ') += option.value;  // not " " + ...: GCC 12's bug 105329 warns
    // Pads to the help column: "  --data DIR" is 12 characters and gets 13 spaces. A longer name,
    // such as --no-pause-on-focus-loss, gets two spaces and its help starts further right; the
    // test also keeps the unsigned subtraction from wrapping.
    named += named.size() + 2 > HelpColumn ? std::string(2, ' ') : std::string(HelpColumn - named.size(), ' ');
    usage += named + std::string(option.help) + '\n';
  }
  usage +=
      "\nkeys in the window: Pause pauses, Alt+Enter fullscreen, F12 a screenshot, F2 the settings, F3 mutes,\n"
      "  Ctrl+Break or Ctrl+C breaks off; a gamepad steers and picks. In the page (scripts/web serve): Pause,\n"
      "  Alt+Enter and F3 as in the window, and F6 moves between the game and the page's controls, Tab among them.\n";
  return usage;
}

std::string ManualSynopsis() {
  std::string roff;
  for (std::string_view line : Synopsis) {
    // The break goes between the forms only, since roff would otherwise run them together into one
    // paragraph. Lines are not wrapped here, as roff fills them itself.
    if (!roff.empty()) roff += ".br\n";
    roff += ".B wyrmbit\n" + Roff(line) + '\n';
  }
  return roff;
}

std::string ManualOptions() {
  // The synopsis's window options: those whose line in --help says "window:".
  std::vector<std::string_view> names;
  for (const KnownOption& option : KnownOptions) {
    if (option.help.starts_with("window:")) names.push_back(option.name);
  }
  std::string window_options;
  for (size_t i = 0; i < names.size(); ++i) {
    // Three names come out as "a, b and c". The test for the first name comes before the one for
    // the last, so a single name would get no "and".
    window_options += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
    window_options += names[i];
  }
  // Roff is applied to the finished sentence, so the names gathered above turn bold like options
  // anywhere else.
  std::string roff = Roff("The window options are " + window_options + ".") + '\n';
  for (const KnownOption& option : KnownOptions) {
    std::string named(option.name);
    if (!option.value.empty()) (named += ' ') += option.value;  // not " " + ...: GCC 12's bug 105329 warns
    // .TP takes the next line as the tag and what follows as its indented text, so the option and
    // its value's name must stay together on one line.
    roff += ".TP\n" + Roff(named) + '\n' + Roff(option.manual) + '\n';
  }
  return roff;
}

// Reads every argument before judging how they go together, so their order does not matter to the
// rules. argc must be at least 1, as the first argument is skipped as the program's name.
Parsed ParseCommandLine(int argc, char** argv) {
  Parsed parsed;
  Options& o = parsed.options;
  std::vector<std::string_view> given;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> inline_value;
    if (arg.starts_with("--")) {
      // Splits at the first equals sign only, so "--keys=a=b" gives the value "a=b".
      if (const size_t equals = arg.find('='); equals != std::string_view::npos) {
        inline_value = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
      }
    }
    // Acts as soon as it is reached: a mistake before it is still thrown, while anything after it
    // goes unread.
    if (arg == "--help" || arg == "-h") {
      pc::os_files::WriteToStream(stdout, Usage());
      parsed.exit_now = 0;
      return parsed;
    }
    if (arg == "--version") {
      pc::os_files::WriteToStream(stdout, "wyrmbit " WYRMBIT_VERSION "\n");
      parsed.exit_now = 0;
      return parsed;
    }
    const KnownOption& option = FindOption(arg);
    if (option.takes == Takes::Nothing) {
      // Tests whether an equals sign was there, not what followed it, so "--headless=" is refused
      // too.
      if (inline_value) throw UsageError{std::string(arg) + " takes no value"};
      option.store(o, {});
      continue;
    }
    // Only options with a value are recorded in given; flags have already gone on to the next
    // argument, which is why they may be repeated.
    if (std::find(given.begin(), given.end(), option.name) != given.end()) {
      throw UsageError{std::string(arg) + " is given twice"};
    }
    given.push_back(option.name);
    if (!inline_value && i + 1 == args.size()) throw UsageError{std::string(arg) + " needs a value"};
    // The next argument is taken whatever it looks like, so "--keys-file -" works, and "--keys
    // --headless" makes "--headless" the script. The increment keeps the loop from reading the
    // value again as an option.
    option.store(o, inline_value ? *inline_value : args[++i]);
  }

  // --link and --verify play no game: they take no option of one, and --verify only the data.
  if (o.link || o.verify) {
    // Works on a copy: what is allowed is cleared, and anything that still differs from the
    // default Options was not allowed. A new option is thus refused here without a change, as long
    // as the comparison covers its field.
    Options rest = o;
    rest.link.reset();
    rest.verify.reset();
    if (o.verify) rest.data.reset();
    if (o.link && o.verify) throw UsageError{"give --link or --verify, not both"};
    if (!(rest == Options{})) {
      throw UsageError{o.link ? "--link FILE takes no other option" : "--verify takes no option but --data DIR"};
    }
    // Returns before the mode rules, which concern only runs that play or replay a game.
    return parsed;
  }

  const Modes mode = ModeOf(o);
  for (const ModeRule& rule : ModeRules) {
    // An empty overlap means the mode is not allowed. With --headless --scale 2, AnyWindow is 5
    // and the mode is 2; they share no bit, so the row's reason is thrown.
    if (rule.given(o) && (rule.allowed & mode) == 0) throw UsageError{std::string(rule.reason)};
  }
  if (o.timedemo) o.headless = true;  // a timedemo runs as fast as it can, which only the virtual clock does
  return parsed;
}

}  // namespace app
