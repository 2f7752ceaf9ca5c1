// Whole games: the built program run headless on data directories made here, with its
// dumps and its data files looked at afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/scrambler.h"
#include "image/pcx_writer.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace game_test {
namespace {

namespace fs = std::filesystem;

// These four change on disk during a run: plain while the game runs, scrambled again by the quit.
constexpr std::string_view DataFiles[] = {"WYRMBIT.DAT", "MMENU.DAT", "QT.DAT", "SCORES.DAT"};

// The text is taken by value, so the caller keeps its plain copy to compare the files with later.
std::string Scrambled(std::string text) {
  files::ToggleBytes(text, files::ScrambleKey());
  return text;
}

// Values run from 1 to 250, so a blank screen never matches. The seed shifts the pattern: seed 1
// starts 2, 5, 8 and seed 3 starts 4, 7, 10, which lets Shows tell the pictures apart.
std::vector<uint8_t> Pixels(uint8_t seed) {
  std::vector<uint8_t> pixels(320 * 200);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(1 + (i * 3 + seed) % 250);
  return pixels;
}

std::string Pcx(const std::vector<uint8_t>& pixels) {
  std::array<std::array<uint8_t, 3>, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = {uint8_t(i), uint8_t(i / 2), uint8_t(255 - i)};
  const std::vector<uint8_t> bytes = image::EncodePcx(pixels, palette);
  return {bytes.begin(), bytes.end()};
}

// The table has 18 entries of three lines whatever is passed in; the unused ones get an empty
// name, 0 and an empty scene. That makes the 54 lines counted after a saved game.
std::string ScoreTable(const std::vector<std::pair<std::string, int>>& entries) {
  std::string text;
  for (std::size_t i = 0; i < 18; ++i) {
    if (i < entries.size()) {
      text += entries[i].first + "\r\n" + std::to_string(entries[i].second) + "\r\nCITY\r\n";
    } else {
      text += "\r\n0\r\n\r\n";
    }
  }
  return text;
}

// An integer after "key": in a dump's state.json; the first one when the key recurs.
long JsonNumber(const std::string& json, std::string_view key) {
  std::string quoted = "\"";  // built in steps: GCC 12 warns of "a" + b + "c" (its bug 105329)
  quoted += key;
  quoted += '"';
  // The quotes are part of the search, so a key is not found inside a longer one.
  const std::size_t at = json.find(quoted);
  // A missing key gives a number no test expects, so the comparison fails instead of the parse
  // throwing.
  if (at == std::string::npos) return -99999;
  std::size_t i = json.find(':', at) + 1;
  while (json[i] == ' ') ++i;
  // stol stops at the first character after the digits, so the rest of the dump may follow.
  return std::stol(json.substr(i));
}

struct Result {
  int exit = -1;
  std::string state, text, video, dac, png;
  // Searches only from the first "play" on, which passes over keys of the same name before it.
  // Without a "play" in the state, substr throws.
  long P(std::string_view key) const { return JsonNumber(state.substr(state.find("\"play\"")), key); }
};

class WholeGame : public ::testing::Test {
 protected:
  // The delivered form: the three pictures and the table scrambled, an empty city scene.
  void SetUp() override {
    // The plain forms are kept in the fixture for comparing with the files after a run. Seeds 1, 2
    // and 3 are what Shows takes for the title, the menu and the game-over picture.
    title = Pcx(Pixels(1)), menu = Pcx(Pixels(2)), over = Pcx(Pixels(3));
    table = ScoreTable({{"ANNA", 900}, {"BO", 100}});
    data.Write("WYRMBIT.DAT", Scrambled(title));
    data.Write("MMENU.DAT", Scrambled(menu));
    data.Write("QT.DAT", Scrambled(over));
    data.Write("SCORES.DAT", Scrambled(table));
    data.Write("SCENES.DAT", "CITY\r\nCITY.PCX\r\nCAVE\r\nCAVE.PCX\r\n");
    data.Write("CITY.PCX", Pcx(std::vector<uint8_t>(320 * 200, 0)));
  }

  // Runs the program to its end and reads its dump back into strings. A dump file that was not
  // written reads as an empty string, so the checks on it fail rather than the reading.
  Result Run(std::string_view keys, const fs::path& dataDir, const fs::path& dumpDir,
             std::vector<std::string> extra = {}) const {
    const fs::path script = work.path() / "keys.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program starts.
    std::ofstream(script) << keys;
    RunOptions options;
    options.errors_into_out = true;
    std::vector<std::string> args = {"--headless", "--keys-file", script.string(), "--data", dataDir.string(),
                                     "--dump", dumpDir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult run = RunProgram(WYRMBIT_PROGRAM, args, options);
    Result result;
    result.exit = run.code;
    const auto read = [&](std::string_view name) {
      std::ifstream in(dumpDir / name, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      return bytes.str();
    };
    result.state = read("state.json");
    result.text = read("text.txt");
    result.video = read("video.bin");
    result.dac = read("dac.bin");
    result.png = read("screen.png");
    return result;
  }
  // Repeated calls in one test share the data directory, so a later run starts from the files the
  // earlier one left.
  Result Run(std::string_view keys) const { return Run(keys, data.path(), work.path() / "dump"); }

  // The picture in the rows from fromRow down (the game-over texts stand above row 50).
  static bool Shows(const Result& result, uint8_t seed, int fromRow = 0) {
    const std::vector<uint8_t> pixels = Pixels(seed);
    const auto skip = std::ptrdiff_t(fromRow * 320);
    // The size check comes first because equal takes the video bytes to be at least as many as the
    // pixels. Pixel values above 127 may be negative as char, hence the cast before comparing.
    return result.video.size() == 65536 &&
           std::equal(pixels.begin() + skip, pixels.end(), result.video.begin() + skip,
                      [](uint8_t a, char b) { return a == uint8_t(b); });
  }

  ScratchDir data, work;
  std::string title, menu, over, table;
};

// Speed 1 (25 ms a frame), a key for the title, 1 to play.
constexpr std::string_view StartAGame = "1 x 1 ";

TEST_F(WholeGame, AStraightGameEndsAtTheRightBorder) {
  const Result r = Run(StartAGame);
  EXPECT_EQ(r.exit, 254);  // the game-over screen waits for q
  EXPECT_EQ(r.P("dead"), 1);
  EXPECT_EQ(r.P("headX"), 318);
  EXPECT_EQ(r.P("headY"), 85);
  EXPECT_EQ(r.P("frameDelay"), 25);
  // In frame n the head stands at x = 15 + n, so frame 303 brings it to 318 and frame 304 ends the
  // game. The keys before play add nothing to the clock.
  EXPECT_EQ(JsonNumber(r.state, "clock_ms"), 304 * 25);
  EXPECT_TRUE(Shows(r, 3, 50));  // the game-over picture
  // The files were unscrambled at start and are plain while the game runs.
  EXPECT_EQ(data.Read("SCORES.DAT"), table);
  EXPECT_EQ(data.Read("WYRMBIT.DAT"), title);
}

TEST_F(WholeGame, TheDumpNamesTheScreenTheGameShows) {
  // Each script runs out at the screen to be named. A straight game dies at 304 * 25 = 7600 ms, so
  // a limit of 1000 stops it in play, while wait:8000 puts the q after its end.
  const struct {
    std::string_view keys;
    std::vector<std::string> extra;
    std::string_view screen;
  } cases[] = {
      {"", {}, "speed"},
      {"4", {}, "delay"},
      {"1", {}, "title"},
      {"1 x", {}, "menu"},
      {"1 x 2", {}, "scenes"},
      {"1 x 2 <enter>", {}, "menu"},  // back from the scene menu, which draws the menu again
      {"1 x 3", {}, "halloffame"},
      {"1 x 3 x", {}, "menu"},
      {StartAGame, {"--max-ms", "1000"}, "play"},
      {StartAGame, {}, "gameover"},
      {"1 x 1 wait:8000 q", {}, "menu"},  // no entry beaten: straight back to the menu
      {"1 x 4", {}, "credits"},
  };
  // The cases run on one data directory in turn, so most of them start on files that an earlier
  // run has already made plain.
  for (const auto& c : cases) {
    const Result r = Run(c.keys, data.path(), work.path() / "dump", c.extra);
    EXPECT_NE(r.state.find("\"screen\": \"" + std::string(c.screen) + "\""), std::string::npos)
        << "keys \"" << c.keys << "\": " << r.state;
  }
}

TEST_F(WholeGame, AnArrowTurnsTheWormOneFrameAfterItsZero) {
  // The key comes at 500 ms: frame 21 reads its 0, frame 22 its code, at x = 37.
  const Result r = Run(std::string(StartAGame) + "wait:500 <up>");
  EXPECT_EQ(r.P("headX"), 37);
  EXPECT_EQ(r.P("headY"), 1);
  EXPECT_EQ(r.P("headDirection"), 1);
  // After frame 22 the worm climbs 84 rows, from 85 to 1, and the 85th frame ends it at the top
  // border.
  EXPECT_EQ(JsonNumber(r.state, "clock_ms"), (22 + 85) * 25);
}

TEST_F(WholeGame, AReverseKillsInTheFrameItIsRead) {
  // 100 ms is four frames, so frame 5 reads the arrow's 0 and frame 6 its code, at x = 15 + 6 =
  // 21.
  const Result r = Run(std::string(StartAGame) + "wait:100 <left>");
  EXPECT_EQ(r.P("dead"), 1);
  EXPECT_EQ(r.P("headX"), 21);
  // 75 is the scan code of the left arrow.
  EXPECT_EQ(r.P("lastKey"), 75);
  EXPECT_EQ(JsonNumber(r.state, "clock_ms"), 6 * 25);
}

TEST_F(WholeGame, AMealAndAHallOfFameEntry) {
  // A food pixel of the scene itself in the worm's row.
  std::vector<uint8_t> city(320 * 200, 0);
  // Row 85 is the worm's starting row, so a straight run must cross column 100. The value matters:
  // 14 is eaten, while the 7 in the cave scene of a later test kills.
  city[85 * 320 + 100] = 14;
  data.Write("CITY.PCX", Pcx(city));
  // The keys after the game come once it is over: during play each frame would take one.
  const Result asking = Run(std::string(StartAGame) + "wait:8000 q");
  EXPECT_NE(asking.state.find("\"screen\": \"name\""), std::string::npos) << asking.state;
  const Result r = Run(std::string(StartAGame) + "wait:8000 q \"ZOE\" <enter>");
  EXPECT_EQ(r.exit, 254);  // back in the main menu
  EXPECT_TRUE(Shows(r, 2));

  // The meal's 200 to 699 beat entry 2 and took its place.
  const std::string saved = data.Read("SCORES.DAT");
  const std::string top = "ANNA\r\n900\r\nCITY\r\nZOE\r\n";
  EXPECT_EQ(saved.substr(0, top.size()), top);
  // The score is read from the file because only its range is known; stoi stops at the line end.
  const int score = std::stoi(saved.substr(top.size()));
  EXPECT_GE(score, 200);
  EXPECT_LE(score, 699);
  EXPECT_EQ(saved.substr(top.size(), 11), std::to_string(score) + "\r\nCITY\r\n");
  int lines = 0;
  // Counts CR LF pairs. The plain count of LF below must give the same 54, which rules out a line
  // feed without its carriage return.
  for (std::size_t i = 0; i + 1 < saved.size(); ++i) lines += saved[i] == '\r' && saved[i + 1] == '\n';
  EXPECT_EQ(lines, 54);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 54);
  EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
}

TEST_F(WholeGame, TheSceneMenusChoicePlaysTheNextGame) {
  std::vector<uint8_t> cave(320 * 200, 0);
  // The worm reaches x = 49 in frame 34, and frame 35 meets this pixel at 50. The early death
  // shows that the cave was played and not the empty city.
  cave[85 * 320 + 50] = 7;
  data.Write("CAVE.PCX", Pcx(cave));
  const Result r = Run("1 x 2 <down> <enter> 1");
  EXPECT_EQ(r.P("headX"), 49);
  EXPECT_NE(r.state.find("\"CAVE.PCX\""), std::string::npos);
  EXPECT_EQ(JsonNumber(r.state, "clock_ms"), 35 * 25);
}

TEST_F(WholeGame, TheQuitScramblesTheFourFilesAndShowsTheCredits) {
  // Goes through the hall of fame and back before the 4, so the quit has to restore files that
  // were plain in the meantime.
  const Result r = Run("2 x 3 x 4");
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.text.substr(0, 30), "CODED BY: KaLo\nGRAPHICS: KaLo\n");
  EXPECT_EQ(data.Read("WYRMBIT.DAT"), Scrambled(title));
  EXPECT_EQ(data.Read("MMENU.DAT"), Scrambled(menu));
  EXPECT_EQ(data.Read("QT.DAT"), Scrambled(over));
  EXPECT_EQ(data.Read("SCORES.DAT"), Scrambled(table));
}

TEST_F(WholeGame, AMissingScenePictureIsAFileErrorAndTheNextStartShowsThePlainTitle) {
  fs::remove(data.path() / "CITY.PCX");
  const Result r = Run(StartAGame);
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.text.substr(0, 12), "File error!\n");
  EXPECT_EQ(JsonNumber(r.state, "row"), 1);
  EXPECT_EQ(data.Read("WYRMBIT.DAT"), title);  // left plain

  // The data directory is the one the file error left plain, so this start must show the title
  // without toggling it. Only the dump goes elsewhere.
  const Result again = Run("1", data.path(), work.path() / "again");
  EXPECT_EQ(again.exit, 254);  // at the title's key
  EXPECT_TRUE(Shows(again, 1));
  EXPECT_EQ(data.Read("WYRMBIT.DAT"), title);
}

TEST_F(WholeGame, TheEndsAndTheirCodes) {
  struct Case {
    std::string keys;
    int exit;
  };
  // 12x is no number and ends with 106. 70000 is 4464 in 16 bits, is cut to 100 and lets the
  // program go on until the script runs out. Ctrl-Break gives 255 both at the question and during
  // play.
  const std::vector<Case> cases = {
      {"4 \"12x\" <enter>", 106},
      {"4 \"70000\" <enter> x", 254},
      {"<ctrl-break>", 255},
      {"1 x 1 wait:1000 <ctrl-break>", 255},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.keys);
    EXPECT_EQ(r.exit, c.exit) << c.keys;
    // The dump records the same code, so it is written for error ends and breaks as well.
    EXPECT_EQ(JsonNumber(r.state, "exit"), c.exit) << c.keys;
  }
  EXPECT_EQ(Run("4 \"70000\" <enter> x").P("frameDelay"), 100);
  EXPECT_NE(Run("4 \"12x\" <enter>").text.find("ZadOdodAravid 106 at "), std::string::npos);

  fs::remove(data.path() / "SCORES.DAT");
  // A missing score table ends the start with 2, unlike the missing scene picture, which ends with
  // 0.
  EXPECT_EQ(Run("1").exit, 2);
}

TEST_F(WholeGame, OneCommandLineGivesTheSameDumpsAndFilesEachTime) {
  ScratchDir other;
  // Copied before the first run, because that run changes the files in data and both must start
  // from the same bytes.
  for (const auto& entry : fs::directory_iterator(data.path())) {
    fs::copy_file(entry.path(), other.path() / entry.path().filename());
  }
  // The script ends with the menu's 4, so exit 0 means that neither run stopped early for want of
  // keys.
  const std::string keys = std::string(StartAGame) + "wait:300 <up> wait:400 <right> wait:8000 q \"ANNA\" <enter> 2 <enter> 4";
  const Result a = Run(keys, data.path(), work.path() / "a");
  const Result b = Run(keys, other.path(), work.path() / "b");
  EXPECT_EQ(a.exit, 0);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.video, b.video);
  EXPECT_EQ(a.dac, b.dac);
  EXPECT_EQ(a.png, b.png);
  for (std::string_view name : DataFiles) EXPECT_EQ(data.Read(name), other.Read(name)) << name;
}

}  // namespace
}  // namespace game_test
