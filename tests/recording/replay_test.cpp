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
#include "recording/bot.h"
#include "recording/recording_support.h"
#include "support/fresh_machine.h"
#include "support/scripted_host.h"

namespace recording_test {
namespace {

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
