// The player's comforts and house rules seen from outside the program: a session played
// under a house rule is recorded with it and replays exactly; the comforts that change
// nothing in the game leave the window's session as it was, and only they make sound; the
// choice is kept for the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/run_wyrmbit.h"
#include "host/comforts/comforts.h"
#include "host/comforts/sounds.h"
#include "recording/recording_support.h"

namespace recording_test {
namespace {

// A table whose second entry a game that scores nothing beats: 9000, then -1 to -17.
std::string NegativeTable() {
  std::string text = "TOP\r\n9000\r\nCITY\r\n";
  for (int i = 1; i < 18; ++i) text += "P" + std::to_string(i) + "\r\n-" + std::to_string(i) + "\r\nCITY\r\n";
  return text;
}

std::vector<std::string> ScoreLines(const std::string& table) {
  std::vector<std::string> scores;
  size_t at = 0;
  for (int line = 0; at < table.size(); ++line) {
    const size_t end = table.find("\r\n", at);
    if (line % 3 == 1) scores.push_back(table.substr(at, end - at));
    at = end == std::string::npos ? table.size() : end + 2;
  }
  return scores;
}

// The speed 25 ms, the title, a game that runs into the right border, the name, the quit.
constexpr const char* StraightGame = "1 x 1 wait:12000 q \"AB\" <enter> 4";

class ComfortsTest : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    WriteData(data.path());
  }
  RunResult Headless(const fs::path& dir, std::string keys, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless", "--keys", std::move(keys), "--data", dir.string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunWyrmbit(args);
  }
  std::string PlainScores(const fs::path& dir) { return Scrambled(ReadWhole(dir / "SCORES.DAT")); }
  // A session that answers the speed question, passes the title and quits, recorded.
  fs::path RecordQuit(const fs::path& dir) {
    const fs::path recording = work.path() / "quit.txt";
    EXPECT_EQ(Headless(dir, "1 x 4", {"--record", recording.string()}).code, 0);
    return recording;
  }
  // Its replay in the window (SDL's offscreen video), with --comforts and more.
  static RunResult WindowReplay(const fs::path& recording, const fs::path& dir, const std::string& audio_driver,
                                std::vector<std::string> more) {
    RunOptions options;
    options.set_env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=" + audio_driver};
    std::vector<std::string> args = {"--replay", recording.string(), "--speed", "10", "--no-end-screen", "--data",
                                     dir.string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(WYRMBIT_BINARY, args, options);
  }

  ScratchDir data;
  ScratchDir work;
};

TEST_F(ComfortsTest, AGameUnderAHouseRuleIsRecordedWithItAndReplaysUnderIt) {
  std::ofstream(data.path() / "SCORES.DAT", std::ios::binary) << Scrambled(NegativeTable());
  ScratchDir original, pushed, dump, replay_dump;
  CopyDirectory(data.path(), original.path());
  CopyDirectory(data.path(), pushed.path());
  const fs::path recording = work.path() / "pushed.txt";

  ASSERT_EQ(Headless(original.path(), StraightGame).code, 0);
  const RunResult run = Headless(pushed.path(), StraightGame,
                                 {"--comforts", "push-down", "--record", recording.string(), "--dump",
                                  dump.path().string()});
  ASSERT_EQ(run.code, 0) << run.err;
  // The original replaces the -1; the rule pushes it down and the -17 falls off.
  std::vector<std::string> replaced = ScoreLines(NegativeTable());
  replaced[1] = "0";
  std::vector<std::string> pushed_down = ScoreLines(NegativeTable());
  pushed_down.insert(pushed_down.begin() + 1, "0");
  pushed_down.pop_back();
  EXPECT_EQ(ScoreLines(PlainScores(original.path())), replaced);
  EXPECT_EQ(ScoreLines(PlainScores(pushed.path())), pushed_down);
  const std::string text = work.Read("pushed.txt");
  EXPECT_NE(text.find("\n# house-rules: push-down\n"), std::string::npos) << text;
  // A headless run leaves the player's choice alone.
  EXPECT_FALSE(fs::exists(pushed.path() / "wyrmbit-settings.txt"));

  // The replay takes the rule from the recording, though the player has none now.
  const RunResult replay = RunWyrmbit({"--headless", "--replay", recording.string(), "--data", data.path().string(),
                                       "--dump", replay_dump.path().string()});
  ASSERT_EQ(replay.code, 0) << replay.err;
  ExpectSameOutcome(DumpOutcome(dump), DumpOutcome(replay_dump));
  EXPECT_EQ(PlainScores(data.path()), NegativeTable()) << "a replay plays in a copy";
}

// The choice made in the window is the next start's, also headless; the file names it. A
// link planted under the save's temporary name (here to the score table) is replaced, not
// written through.
TEST_F(ComfortsTest, TheChoiceIsKeptForTheNextStart) {
  ScratchDir played;
  CopyDirectory(data.path(), played.path());
  const fs::path recording = RecordQuit(played.path());
  const std::string scores = ReadWhole(played.path() / "SCORES.DAT");
  std::error_code no_links;  // Windows gives links to administrators only
  fs::create_symlink("SCORES.DAT", played.path() / "wyrmbit-settings.txt.new", no_links);
  const RunResult window = WindowReplay(recording, played.path(), "dummy", {"--comforts", "sounds,last-scene"});
  ASSERT_EQ(window.code, 0) << window.err;
  EXPECT_NE(ReadWhole(played.path() / "wyrmbit-settings.txt").find("comforts: sounds,last-scene\n"),
            std::string::npos);
  EXPECT_EQ(ReadWhole(played.path() / "SCORES.DAT"), scores);
  EXPECT_FALSE(fs::is_symlink(played.path() / "wyrmbit-settings.txt"));

  const fs::path again = work.path() / "again.txt";
  ASSERT_EQ(Headless(played.path(), "1 x 4", {"--record", again.string()}).code, 0);
  EXPECT_NE(work.Read("again.txt").find("\n# house-rules: last-scene\n"), std::string::npos);

  const RunResult none = WindowReplay(recording, played.path(), "dummy", {"--comforts", "none"});
  ASSERT_EQ(none.code, 0) << none.err;
  ASSERT_EQ(Headless(played.path(), "1 x 4", {"--record", again.string()}).code, 0);
  EXPECT_EQ(work.Read("again.txt").find("house-rules"), std::string::npos);
}

// A machine without sound plays on, silent, and says so once when asked to.
TEST_F(ComfortsTest, NoSoundDeviceIsNoError) {
  ScratchDir played;
  CopyDirectory(data.path(), played.path());
  const fs::path recording = RecordQuit(played.path());
  for (const bool verbose : {true, false}) {
    std::vector<std::string> more = {"--comforts", "sounds"};
    if (verbose) more.push_back("--verbose");
    const RunResult run = WindowReplay(recording, played.path(), "no-such-driver", more);
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string message = "wyrmbit: no sound: ";
    size_t said = 0;
    for (size_t at = run.err.find(message); at != std::string::npos; at = run.err.find(message, at + 1)) ++said;
    EXPECT_EQ(said, verbose ? 1u : 0u) << run.err;
  }
}

// The worm heads right from (15, 85) one pixel a 25 ms frame: a turn towards the first food
// at its column eats it. The turn's moment is found by trying, as a player would.
struct MealGame {
  std::string keys;
  uint32_t seed = 0;
};

long JsonField(const std::string& json, const std::string& name) {
  const size_t at = json.find("\"" + name + "\":");
  return at == std::string::npos ? -1 : std::stol(json.substr(json.find(':', at) + 1));
}

class SoundTest : public ComfortsTest {
 protected:
  MealGame FindMealGame() {
    for (uint32_t seed = 0; seed < 40; ++seed) {
      ScratchDir dir, dump;
      CopyDirectory(data.path(), dir.path());
      Headless(dir.path(), "1 x 1", {"--seed", std::to_string(seed), "--max-ms", "100", "--dump", dump.path().string()});
      const std::string state = dump.Read("state.json");
      const long x = JsonField(state, "foodX"), y = JsonField(state, "foodY");
      if (x < 40 || x > 300 || y == 85 || y < 10 || y > 190) continue;
      for (long early = 0; early < 5; ++early) {
        const MealGame game{"1 x 1 wait:" + std::to_string(25 * (x - 15 - early)) + (y > 85 ? " <down>" : " <up>") +
                                " wait:6000 q \"AB\" <enter> wait:2000 4",
                            seed};
        ScratchDir tried, tried_dump;
        CopyDirectory(data.path(), tried.path());
        const RunResult run = Headless(tried.path(), game.keys,
                                       {"--seed", std::to_string(seed), "--dump", tried_dump.path().string()});
        if (run.code == 0 && ScoreLines(PlainScores(tried.path()))[3] != "0") return game;
      }
    }
    ADD_FAILURE() << "no game with a meal found";
    return {};
  }

  // A window replay with SDL's disk audio: the dump and what the window played. The disk
  // takes its sound 23 / 4 times as fast as a sound card would (a buffer of 512 samples at
  // 22,050 Hz every 4 ms in place of every 23), and the replay runs 16 times that fast: the
  // game and its sounds keep the pace they would have at 16x with a card, which is what
  // decides whether a sound still waits to be heard when the next one comes.
  struct Heard {
    Outcome outcome;
    std::string audio;
    RunResult run;
  };
  // SDL's getenv on Windows hands out one buffer for every call, so a second disk variable
  // would become the name of the disk's file: there the disk keeps a card's pace, its own
  // default, and the replay runs at 16x itself.
#ifdef _WIN32
  static constexpr const char* ReplaySpeed = "16";
#else
  static constexpr const char* ReplaySpeed = "92";
#endif
  Heard ReplayInWindow(const fs::path& recording, const std::string& comforts) {
    ScratchDir dir, dump;
    CopyDirectory(data.path(), dir.path());
    const fs::path audio = work.path() / ("audio-" + comforts);
    RunOptions options;
    options.set_env = {"SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=disk",
                       "SDL_DISKAUDIOFILE=" + audio.string()};
#ifndef _WIN32
    options.set_env.push_back("SDL_DISKAUDIODELAY=4");
#endif
    Heard heard;
    heard.run = RunProgram(WYRMBIT_BINARY,
                           {"--replay", recording.string(), "--speed", ReplaySpeed, "--no-end-screen", "--data",
                            dir.path().string(), "--dump", dump.path().string(), "--comforts", comforts},
                           options);
    heard.outcome = DumpOutcome(dump);
    heard.outcome.scores = PlainScores(dir.path());
    heard.audio = ReadWhole(audio);
    return heard;
  }
};

size_t Find(const std::string& audio, host::comforts::Sound sound) {
  const std::vector<int16_t> samples = host::comforts::Synthesize(sound, 22050, host::comforts::DefaultVolume);
  return audio.find(std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(int16_t)));
}

TEST_F(SoundTest, TheComfortsChangeNothingInTheGameAndOnlyTheyAreHeard) {
  const MealGame game = FindMealGame();
  ASSERT_FALSE(game.keys.empty());
  ScratchDir played;
  CopyDirectory(data.path(), played.path());
  const fs::path recording = work.path() / "meal.txt";
  ASSERT_EQ(Headless(played.path(), game.keys, {"--seed", std::to_string(game.seed), "--record", recording.string()})
                .code,
            0);

  // The two replays are independent: they play side by side.
  std::future<Heard> replayed = std::async(std::launch::async, [&] { return ReplayInWindow(recording, "none"); });
  const Heard comforts = ReplayInWindow(recording, "status-line,food-ring,sounds,english");
  const Heard original = replayed.get();
  ASSERT_EQ(original.run.code, 0) << original.run.err;
  ASSERT_EQ(comforts.run.code, 0) << comforts.run.err;
  ExpectSameOutcome(original.outcome, comforts.outcome);
  EXPECT_EQ(original.outcome.exit, comforts.outcome.exit);

  // The original way opens no sound device at all.
  EXPECT_TRUE(original.audio.empty());
  // The meal is heard, then the death, then the hall of fame's new entry, each whole.
  const size_t meal = Find(comforts.audio, host::comforts::Sound::Meal);
  const size_t death = Find(comforts.audio, host::comforts::Sound::Death);
  const size_t entry = Find(comforts.audio, host::comforts::Sound::NewEntry);
  ASSERT_NE(meal, std::string::npos);
  ASSERT_NE(death, std::string::npos);
  ASSERT_NE(entry, std::string::npos);
  EXPECT_LT(meal, death);
  EXPECT_LT(death, entry);
  // Nothing before the meal but the menu keys' clicks and silence.
  const std::vector<int16_t> click = host::comforts::Synthesize(host::comforts::Sound::MenuKey, 22050, host::comforts::DefaultVolume);
  size_t sounding = 0;
  for (size_t i = 0; i + 1 < meal; i += 2) sounding += comforts.audio[i] != 0 || comforts.audio[i + 1] != 0;
  EXPECT_LE(sounding, click.size());
}

}  // namespace
}  // namespace recording_test
