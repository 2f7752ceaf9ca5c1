// Recordings replayed by the program: a long game played here by a bot, short sessions
// recorded headless, and the refusals of a recording that does not fit the data.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/run_wyrmbit.h"
#include "host/host.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/vga.h"
#include "play/play_state.h"
#include "recording/recording_support.h"
#include "support/fresh_machine.h"
#include "support/scripted_host.h"

namespace recording_test {
namespace {

// A player with a virtual clock who keeps to the window's rule: keys typed during a frame
// enter as its pause ends, keys at a key wait some time after the wait began. In play it
// steers the worm to the food and away from walls for frames_to_play frames, then lets it
// run into one. It plays through the scripted host, which types its keys at the key waits
// and lets it steer after each frame's sleep.
class Bot {
 public:
  Bot(std::string_view keys, uint64_t frames_to_play) : frames_to_play_(frames_to_play) {
    host_.Type(keys);
    host_.think_ms = [](size_t typed) { return 90 + (typed * 137) % 400; };
    host_.after_sleep = [this] { Steer(); };
  }
  host::Host& host() { return host_; }

  int turns = 0;
  int meals = 0;

 private:
  struct Point {
    int x, y;
  };
  static Point Step(Point p, int direction, int n = 1) {
    static constexpr int dx[] = {0, 0, 1, 0, -1}, dy[] = {0, -1, 0, 1, 0};
    return {p.x + dx[direction] * n, p.y + dy[direction] * n};
  }
  static int Pixel(Point p) {
    if (p.x < 0 || p.x > 319 || p.y < 0 || p.y > 199) return -1;
    return pc::Byte(pc::VgaSegment, uint16_t(p.y * 320 + p.x));
  }
  static bool Free(Point p) { return Pixel(p) == play::ColourEmpty || Pixel(p) == play::ColourFood; }
  static bool Clear(Point from, int direction, int n) {
    for (int i = 1; i <= n; ++i) {
      if (!Free(Step(from, direction, i))) return false;
    }
    return true;
  }

  void Steer() {
    const play::PlayState& s = play::State;
    if (s.foodPresent == 0 && had_food_) ++meals;
    had_food_ = s.foodPresent == 1;
    const uint64_t frame = pc::clock::DelayCount();
    if (s.dead || frame >= frames_to_play_ || !pc::keyboard::Empty()) return;

    // An arrow reaches the game as 0 and then its scan code, one a frame: the worm turns two
    // frames on, where the head has moved on to next.
    const int direction = s.headDirection;
    const Point next = Step({s.headX, s.headY}, direction, 2);
    const bool horizontal = direction == 2 || direction == 4;
    const bool danger = !Clear(next, direction, 6);
    int along = 0;  // the food's side across the way the worm goes
    bool wanted = danger;
    if (s.foodPresent) {
      const int ahead = horizontal ? s.foodX - next.x : s.foodY - next.y;
      const int across = horizontal ? s.foodY - next.y : s.foodX - next.x;
      const bool forward = (direction == 2 || direction == 3) ? ahead > 0 : ahead < 0;
      if (across != 0) along = horizontal ? (across > 0 ? 3 : 1) : (across > 0 ? 2 : 4);
      wanted = wanted || (across != 0 && (ahead == 0 || !forward)) || (across == 0 && !forward && ahead != 0);
    }
    if (!wanted || frame < last_turn_ + 3) return;
    std::vector<int> choices = horizontal ? std::vector<int>{1, 3} : std::vector<int>{2, 4};
    if (along == choices[1]) std::swap(choices[0], choices[1]);
    for (int turn : choices) {
      // The turn happens only with room straight ahead, and the look to the side must be free.
      if (Pixel(Step(next, direction)) != play::ColourEmpty || !Clear(next, turn, 6)) continue;
      static constexpr uint8_t scans[] = {0, 72, 77, 80, 75};
      host::TypeKey({0, scans[turn]});
      last_turn_ = frame;
      ++turns;
      return;
    }
  }

  ScriptedHost host_;
  uint64_t frames_to_play_;
  uint64_t last_turn_ = 0;
  bool had_food_ = false;
};

class ReplayTest : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    WriteData(data.path());
  }

  RunResult Replay(const fs::path& recording, const fs::path& dir, const ScratchDir& dump,
                   std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--headless", "--replay", recording.string(), "--data", dir.string(), "--dump",
                                     dump.path().string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunWyrmbit(args);
  }

  ScratchDir data;
  ScratchDir work;
};

// Over 50,000 frames of 10 ms the delay shrinks to 0, and the clock stands still while the
// bot goes on turning: only the frame each key came in tells those keys apart. The session
// ends at the game-over picture, where the worm's last place tells of its whole way.
TEST_F(ReplayTest, ALongGameWithManyTurnsAndMealsReplaysExactly) {
  ScratchDir played;
  CopyDirectory(data.path(), played.path());
  Bot bot("410\r 1", 52'000);
  const fs::path recording = work.path() / "long.txt";
  const Outcome recorded = PlayAndRecord(played.path(), recording, 3'600'000, [&] { host::Install(&bot.host()); });
  const uint64_t frames = pc::clock::DelayCount();
  host::Install(nullptr);
  ASSERT_EQ(recorded.exit, 254);
  EXPECT_NE(recorded.play.find("dead=1"), std::string::npos) << recorded.play;
  EXPECT_NE(recorded.play.find("frameDelay=0"), std::string::npos) << recorded.play;
  EXPECT_GT(frames, 52'000u);
  EXPECT_GT(bot.turns, 200);
  EXPECT_GT(bot.meals, 100);

  const app::recording::Recording parsed = app::recording::ParseRecording(work.Read("long.txt"));
  ASSERT_EQ(parsed.error, "");
  int same_time_other_frame = 0;
  for (size_t i = 1; i < parsed.script.events.size(); ++i) {
    const auto& a = parsed.script.events[i - 1];
    const auto& b = parsed.script.events[i];
    if (a.at_ms == b.at_ms && a.after_delays != b.after_delays) ++same_time_other_frame;
  }
  EXPECT_GT(same_time_other_frame, 5);

  ScratchDir dump;
  const RunResult replay = Replay(recording, data.path(), dump, {"--timedemo"});
  ASSERT_EQ(replay.code, 254) << replay.err;
  ExpectSameOutcome(recorded, DumpOutcome(dump));
  std::smatch timedemo;
  ASSERT_TRUE(std::regex_search(replay.out, timedemo, std::regex(R"(timedemo: (\d+) frames, (\d+) ms of game time in \d+ ms of real time)")))
      << replay.out;
  EXPECT_EQ(std::stoull(timedemo[1]), frames);

  // As a plain key script the keys of the frames at a standing clock all come at once, and
  // the game goes another way.
  ScratchDir plain_dump;
  ScratchDir plain_data;
  CopyDirectory(data.path(), plain_data.path());
  const RunResult plain = RunWyrmbit({"--headless", "--keys-file", recording.string(), "--seed", "3600000", "--data",
                                      plain_data.path().string(), "--dump", plain_dump.path().string()});
  EXPECT_NE(DumpOutcome(plain_dump).play, recorded.play) << plain.err;
}

// A short headless session, recorded by the program, that ends with a Ctrl-Break.
class RecordedSessionTest : public ReplayTest {
 protected:
  void SetUp() override {
    ReplayTest::SetUp();
    CopyDirectory(data.path(), played.path());
    const RunResult run = RunWyrmbit({"--headless", "--keys", "2 wait:700 x 1 wait:300 <down> wait:120 <right> "
                                      "wait:2000 q wait:500 <ctrl-break>",
                                      "--seed", "777", "--data", played.path().string(), "--record",
                                      recording.string(), "--dump", recorded_dump.path().string()});
    ASSERT_EQ(run.code, 255) << run.err;
  }
  ScratchDir played;
  ScratchDir recorded_dump;
  fs::path recording = work.path() / "short.txt";
};

TEST_F(RecordedSessionTest, ReplaysWithItsBreakAndLeavesThePlayersFilesAlone) {
  const std::string text = work.Read("short.txt");
  EXPECT_NE(text.find("<ctrl-break>  # t="), std::string::npos) << text;
  EXPECT_NE(text.find("# end: exit 255 at t="), std::string::npos) << text;
  data.Write("SCORES.DAT", "not the recorded table");
  const std::string before = data.Read("SCORES.DAT");
  ScratchDir dump;
  const RunResult replay = Replay(recording, data.path(), dump);
  EXPECT_EQ(replay.code, 255) << replay.err;
  ExpectSameOutcome(DumpOutcome(recorded_dump), DumpOutcome(dump));
  EXPECT_EQ(DumpOutcome(dump).exit, 255);
  EXPECT_EQ(data.Read("SCORES.DAT"), before);
}

// A recording whose note counts more frames before a key than the game has made when it
// waits for that key (an edited file, or one from a game that went otherwise) still types
// the key at the wait: without that the game would wait for it for ever.
TEST_F(RecordedSessionTest, AKeyWhoseFrameNoteIsAheadIsTypedAtTheKeyWait) {
  std::string text = work.Read("short.txt");
  std::smatch first;
  ASSERT_TRUE(std::regex_search(text, first, std::regex(R"(\n(wait:\d+ )?2  # t=\d+ d=(0)\n)"))) << text;
  text.replace(size_t(first.position(2)), 1, "5000");  // the speed question comes before any frame
  work.Write("ahead.txt", text);
  ScratchDir dump;
  RunOptions options;
  options.time_limit = std::chrono::seconds(20);
  const RunResult replay = RunProgram(WYRMBIT_BINARY, {"--headless", "--replay", (work.path() / "ahead.txt").string(),
                                                       "--data", data.path().string(), "--dump", dump.path().string()},
                                      options);
  ASSERT_FALSE(replay.timed_out) << "the replay waits for ever at the speed question";
  EXPECT_EQ(replay.code, 255) << replay.err;
  ExpectSameOutcome(DumpOutcome(recorded_dump), DumpOutcome(dump));
}

TEST_F(RecordedSessionTest, DataThatDiffersIsRefusedNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> change;
    std::string named;  // empty: the replay goes ahead
  } cases[] = {
      {"the scene picture changed", [](const ScratchDir& d) { d.Write("CITY.PCX", Pcx(Pattern(5))); }, "CITY.PCX"},
      {"a scene of the list gone", [](const ScratchDir& d) { fs::remove(d.path() / "CAVE.PCX"); }, "CAVE.PCX"},
      {"the game-over picture changed", [](const ScratchDir& d) { d.Write("QT.DAT", Scrambled(Pcx(Pattern(4)))); },
       "QT.DAT"},
      {"another scene list", [](const ScratchDir& d) { d.Write("SCENES.DAT", "CITY\r\nCITY.PCX\r\n"); }, "SCENES.DAT"},
      {"the title kept plain", [](const ScratchDir& d) { d.Write("WYRMBIT.DAT", Pcx(Pattern(1))); }, ""},
      {"other scores", [](const ScratchDir& d) { d.Write("SCORES.DAT", ""); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    CopyDirectory(data.path(), dir.path());
    c.change(dir);
    ScratchDir dump;
    const RunResult replay = Replay(recording, dir.path(), dump);
    if (c.named.empty()) {
      EXPECT_EQ(replay.code, 255) << replay.err;
      continue;
    }
    EXPECT_EQ(replay.code, 65);
    EXPECT_TRUE(std::regex_search(replay.err, std::regex("^wyrmbit: --replay .*short\\.txt: " + c.named +
                                                         " differs from the recording's: recorded .*; not replayed\n$")))
        << replay.err;
    EXPECT_FALSE(fs::exists(dump.path() / "state.json"));
  }
}

TEST_F(ReplayTest, RecordingsThatCannotBeUsedEndWithTheirCode) {
  work.Write("bad.txt", "1 2 3\n");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  } cases[] = {
      {{"--headless", "--replay", (work.path() / "none.txt").string()}, 66, "none.txt: cannot be read"},
      {{"--headless", "--replay", (work.path() / "bad.txt").string()}, 65, "bad.txt: not a wyrmbit recording"},
      {{"--headless", "--keys", "1", "--record", (work.path() / "no" / "r.txt").string()}, 73, "r.txt: cannot be written"},
      {{"--headless", "--replay", "r.txt", "--record", "s.txt"}, 64, "--record and --replay do not go together"},
      {{"--headless", "--replay", "r.txt", "--seed", "5"}, 64, "brings its own seed"},
      {{"--replay", "r.txt", "--headless", "--speed", "2"}, 64, "--speed is for a replay in the window"},
      {{"--replay", "r.txt", "--speed", "0.05"}, 64, "--speed needs a factor from 0.1 to 100"},
      {{"--headless", "--timedemo"}, 64, "--timedemo needs --replay FILE"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data", data.path().string()});
    const RunResult run = RunWyrmbit(args);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace recording_test
