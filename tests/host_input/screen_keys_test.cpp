// Each screen's hints, pressed on the built program: every key a hint names is one its
// screen takes, and does there what the hint says.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/scrambler.h"
#include "host/input/key_hints.h"
#include "image/pcx_writer.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using pc::screen::Screen;

// The palette stays all zero because these tests look at the state and the scores, never at the
// picture.
std::string Pcx(const std::vector<uint8_t>& pixels) {
  std::array<std::array<uint8_t, 3>, 256> palette{};
  const std::vector<uint8_t> bytes = image::EncodePcx(pixels, palette);
  return {bytes.begin(), bytes.end()};
}

// Data in its delivered form: the pictures and the table scrambled; one scene with a food
// dot in the worm's row, so that a game run straight beats the table's last entry (0).
void WriteData(const ScratchDir& data) {
  const auto scrambled = [](std::string text) {
    files::ToggleBytes(text, files::ScrambleKey());
    return text;
  };
  const std::string picture = Pcx(std::vector<uint8_t>(320 * 200, 7));
  for (const char* name : {"WYRMBIT.DAT", "MMENU.DAT", "QT.DAT"}) data.Write(name, scrambled(picture));
  std::string table = "ANNA\r\n900\r\nCITY\r\n";
  // Seventeen empty entries after ANNA fill the table up to its 18.
  for (int i = 1; i < 18; ++i) table += "\r\n0\r\n\r\n";
  data.Write("SCORES.DAT", scrambled(table));
  data.Write("SCENES.DAT", "CITY\r\nCITY.PCX\r\nCAVE\r\nCAVE.PCX\r\n");
  std::vector<uint8_t> city(320 * 200, 0);
  // Row 85, column 100 lies in the path of a worm that is never turned. The cave gets the same
  // picture, so either scene can be played.
  city[85 * 320 + 100] = 14;
  data.Write("CITY.PCX", Pcx(city));
  data.Write("CAVE.PCX", Pcx(city));
}

struct Outcome {
  std::string state;
  std::string scores;
};

// The path's keys, then the key of each hint named, in a fresh copy of the data.
Outcome Press(std::string_view path, Screen screen, const std::vector<std::string_view>& labels,
          const std::vector<std::string>& extra) {
  // Each call has its own directory, because a run unscrambles the files and may save a score.
  const ScratchDir data;
  WriteData(data);
  // The blank parts the path's last key from the first hint's key.
  std::string keys = std::string(path) + " ";
  const host::input::ScreenKeys offered = host::input::KeysFor(screen);
  for (const std::string_view label : labels) {
    bool found = false;
    for (const host::input::KeyHint& hint : offered.hints) {
      // The key typed is the hint's own, so a hint that names a wrong key makes the outcome wrong.
      // Hints of another kind are passed over even if the label fits.
      if (hint.label != label || hint.kind != host::input::HintKind::Key) continue;
      keys += std::string(hint.key) + " ";
      found = true;
    }
    // A label that is not offered fails the test, but the run goes on with the other keys.
    EXPECT_TRUE(found) << pc::screen::Name(screen) << " offers no key \"" << label << "\"";
  }
  const ScratchDir work;
  std::vector<std::string> args = {"--headless", "--keys", keys, "--data", data.path().string(), "--dump",
                                   (work.path() / "dump").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  // The exit code is not looked at here. A run that wrote no dump gives an empty state, in which
  // none of the expected texts is found.
  RunProgram(WYRMBIT_PROGRAM, args, {});
  std::ifstream in(work.path() / "dump" / "state.json");
  std::ostringstream state;
  state << in.rdbuf();
  return {state.str(), data.Read("SCORES.DAT")};
}

constexpr std::string_view AGame = "1 x 1";
// A straight game is over well before 8000 ms; q then leads to the name screen, and ZOE is typed
// but not yet entered.
constexpr std::string_view AtTheName = "1 x 1 wait:8000 q \"ZOE\"";
// Play does not wait for keys, so without a limit the game would run on to its end after the
// script's last key. One second stops it while the worm is still alive.
const std::vector<std::string> AWhile = {"--max-ms", "1000"};

TEST(ScreenKeys, EveryHintTypesAKeyItsScreenTakes) {
  // Scores and extra have defaults, so most rows leave them out, and an empty scores text is not
  // checked. The Delay rows share out the ten digits between them. Left comes after Down because
  // the worm starts to the right and a direct reverse would kill it. The score texts stop after
  // the scene or name they test: Backspace leaves ZO, and Clear leaves an empty name.
  const struct {
    std::string_view path;  // keys that reach the screen
    Screen screen;
    std::vector<std::string_view> labels;
    std::vector<std::string> shown;  // in state.json after
    std::string scores = {};           // at the start of SCORES.DAT after (unscrambled by then)
    std::vector<std::string> extra = {};
  } cases[] = {
      {"", Screen::Speed, {"33 MHz: fast"}, {"\"screen\": \"title\"", "\"frameDelay\": 25"}},
      {"", Screen::Speed, {"66 MHz: slower"}, {"\"frameDelay\": 50"}},
      {"", Screen::Speed, {"Higher: slowest"}, {"\"frameDelay\": 75"}},
      {"", Screen::Speed, {"Type a delay"}, {"\"screen\": \"delay\""}},
      {"4", Screen::Delay, {"1", "2", "Enter"}, {"\"screen\": \"title\"", "\"frameDelay\": 12"}},
      {"4", Screen::Delay, {"3", "4", "Enter"}, {"\"frameDelay\": 34"}},
      {"4", Screen::Delay, {"5", "6", "Enter"}, {"\"frameDelay\": 56"}},
      {"4", Screen::Delay, {"7", "8", "Enter"}, {"\"frameDelay\": 78"}},
      {"4", Screen::Delay, {"9", "0", "Backspace", "Enter"}, {"\"frameDelay\": 9"}},
      {"1", Screen::Title, {"Go on"}, {"\"screen\": \"menu\""}},
      {"1 x", Screen::Menu, {"Play"}, {"\"screen\": \"play\""}, {}, AWhile},
      {"1 x", Screen::Menu, {"Scene"}, {"\"screen\": \"scenes\""}},
      {"1 x", Screen::Menu, {"Hall of fame"}, {"\"screen\": \"halloffame\""}},
      {"1 x", Screen::Menu, {"Quit"}, {"\"screen\": \"credits\"", "\"exit\": 0"}},
      {"1 x 2", Screen::Scenes, {"Down", "Pick"}, {"\"screen\": \"menu\"", "\"displayName\": \"CAVE\""}},
      {"1 x 2", Screen::Scenes, {"Down", "Up", "Pick"}, {"\"displayName\": \"CITY\""}},
      {"1 x 3", Screen::HallOfFame, {"Go on"}, {"\"screen\": \"menu\""}},
      {AGame, Screen::Play, {"Up"}, {"\"headDirection\": 1", "\"dead\": 0"}, {}, AWhile},
      {AGame, Screen::Play, {"Down", "Left"}, {"\"headDirection\": 4"}, {}, AWhile},
      {AGame, Screen::Play, {"Up", "Right"}, {"\"headDirection\": 2", "\"dead\": 0"}, {}, AWhile},
      {"1 x 1 wait:8000", Screen::GameOver, {"Go on (q)"}, {"\"screen\": \"name\""}},
      {AtTheName, Screen::Name, {"Backspace", "Enter"}, {"\"screen\": \"menu\""}, "ANNA\r\n900\r\nCITY\r\nZO\r\n"},
      {AtTheName, Screen::Name, {"Clear", "Enter"}, {"\"screen\": \"menu\""}, "ANNA\r\n900\r\nCITY\r\n\r\n"},
  };
  // Collects the labels over all rows of a screen, since no single row presses every hint.
  std::map<Screen, std::set<std::string_view>> pressed;
  for (const auto& c : cases) {
    const Outcome run = Press(c.path, c.screen, c.labels, c.extra);
    for (const std::string& shown : c.shown) {
      EXPECT_NE(run.state.find(shown), std::string::npos) << c.path << " at " << pc::screen::Name(c.screen) << ": "
                                                          << shown << " not in " << run.state;
    }
    if (!c.scores.empty()) {
      EXPECT_EQ(run.scores.substr(0, c.scores.size()), c.scores) << c.path;
    }
    pressed[c.screen].insert(c.labels.begin(), c.labels.end());
  }
  // Every key a screen offers is pressed above; the pause and the typed name are the host's.
  for (int s = 0; s <= int(Screen::Credits); ++s) {
    const auto screen = Screen(s);
    for (const host::input::KeyHint& hint : host::input::KeysFor(screen).hints) {
      if (hint.kind != host::input::HintKind::Key) continue;
      // For a screen without a row, the index makes an empty set, so a key hint there is reported
      // as not tried.
      EXPECT_TRUE(pressed[screen].contains(hint.label)) << pc::screen::Name(screen) << ": \"" << hint.label
                                                        << "\" is not tried";
    }
  }
}

TEST(ScreenKeys, TheScreensBetweenOffersHaveNone) {
  // Neither screen may offer a key or a pad style.
  for (const Screen screen : {Screen::Other, Screen::Credits}) {
    EXPECT_TRUE(host::input::KeysFor(screen).hints.empty()) << pc::screen::Name(screen);
    EXPECT_EQ(host::input::KeysFor(screen).pad, host::input::PadStyle::None);
  }
}

TEST(ScreenKeys, ATokenIsOneKeyOrNone) {
  EXPECT_EQ(host::input::KeyOfToken("q")->character, 'q');
  // The up arrow is told by its scan code, 72, since it types no character of its own.
  EXPECT_EQ(host::input::KeyOfToken("<up>")->scan, 72);
  EXPECT_EQ(host::input::KeyOfToken("<enter>")->character, 13);
  // Some of these are valid in a script but are not one key: the quoted text is two, while the
  // break and the wait are none. An unknown name gives no value here, where the script parser
  // throws.
  for (const std::string_view bad : {"", "ab", "\"ab\"", "<ctrl-break>", "wait:5", "<nope>", "1 2"}) {
    EXPECT_FALSE(host::input::KeyOfToken(bad).has_value()) << bad;
  }
}

}  // namespace
