// The data directory as the program prepares it: the first-start fill that adds only what
// is surely missing, the leftovers of killed runs, the lock that lets one game play at a
// time; and the recording's long waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/data_lock.h"
#include "app/recording.h"
#include "app/run_wyrmbit.h"
#include "pc/clock.h"
#include "pc/reset.h"
#include "support/scratch_dir.h"

namespace data_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DataDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(shipped());
    fs::create_directories(player());
    root.Write("shipped/SCORES.DAT", "shipped table");
    root.Write("shipped/SCENES.DAT", "shipped scenes");
    root.Write("shipped/CITY.PCX", "shipped picture");
  }
  fs::path shipped() const { return root.path() / "shipped"; }
  fs::path player() const { return root.path() / "player"; }
  ScratchDir root;
};

TEST_F(DataDirectory, TheFillAddsWhatIsMissingAndNeverCopiesOverAFile) {
  root.Write("player/scores.dat", "the player's own table");
  const app::FillResult filled = app::FillPlayerDirectory(shipped(), player());
  ASSERT_EQ(filled.error, "");
  EXPECT_EQ(Names(player()), (std::vector<std::string>{"CITY.PCX", "SCENES.DAT", "scores.dat"}));
  EXPECT_EQ(root.Read("player/scores.dat"), "the player's own table");
  EXPECT_EQ(root.Read("player/CITY.PCX"), "shipped picture");
}

TEST_F(DataDirectory, AFillThatCannotListADirectoryStopsAndCopiesNothing) {
  root.Write("player/SCORES.DAT", "the player's own table");
  for (const fs::path& failing : {player(), shipped()}) {
    SCOPED_TRACE(failing.string());
    for (const int cause : {EACCES, EIO, EMFILE}) {
      const app::DirectoryLister list = [&](const fs::path& dir, std::vector<std::string>& names,
                                            std::error_code& error) {
        if (dir == failing) {
          error = std::error_code(cause, std::generic_category());
          return false;
        }
        return app::ListDirectory(dir, names, error);
      };
      const app::FillResult filled = app::FillPlayerDirectory(shipped(), player(), list);
      EXPECT_NE(filled.error.find(failing.string()), std::string::npos) << filled.error;
      EXPECT_EQ(filled.failure_code, cause == EACCES ? 5 : cause == EMFILE ? 4 : 30);
      EXPECT_EQ(Names(player()), std::vector<std::string>{"SCORES.DAT"});
      EXPECT_EQ(root.Read("player/SCORES.DAT"), "the player's own table");
    }
  }
}

TEST_F(DataDirectory, LeftoversOfAKilledRunGoAndEverythingElseStays) {
  for (const char* name : {"SCORES.NEW", "QT.$$$", "SCORES.$$$", "CITY.PCX.wyrmbit-copy-4242", "SCORES.DAT",
                           "MYCAVE.PCX", "NOTES.$$$"}) {
    root.Write("player/" + std::string(name), "x");
  }
  ASSERT_EQ(app::RemoveLeftovers(player()).error, "");
  EXPECT_EQ(Names(player()), (std::vector<std::string>{"MYCAVE.PCX", "NOTES.$$$", "SCORES.DAT"}));
}

TEST_F(DataDirectory, OneGameAtATimeAndAFreedLockIsTakenAgain) {
  std::string error;
  {
    app::DataLock first;
    ASSERT_EQ(first.Take(player(), error), app::DataLock::Outcome::Taken) << error;
    app::DataLock second;
    EXPECT_EQ(second.Take(player(), error), app::DataLock::Outcome::InUse);
    EXPECT_NE(error.find(player().string()), std::string::npos) << error;
    EXPECT_FALSE(second.Held());
  }
  app::DataLock again;
  EXPECT_EQ(again.Take(player(), error), app::DataLock::Outcome::Taken) << error;
  EXPECT_EQ(Names(player()), std::vector<std::string>{});
}

TEST_F(DataDirectory, ASecondGameInTheDirectoryIsRefusedAndTouchesNothing) {
  root.Write("player/SCORES.NEW", "the other game's new table, being written");
  const std::vector<std::string> before = Names(player());
  std::string error;
  app::DataLock playing;
  ASSERT_EQ(playing.Take(player(), error), app::DataLock::Outcome::Taken) << error;
  const RunResult run = RunWyrmbit({"--headless", "--data", player().string(), "--keys", "1 <space> 4"});
  EXPECT_EQ(run.code, app::ExitDataInUse);
  EXPECT_NE(run.err.find("another game plays"), std::string::npos) << run.err;
  EXPECT_EQ(Names(player()), before);
}

TEST(RecordingWaits, AGapLongerThanOneWaitTakesIsSplitAndReplays) {
  pc::ResetMachine();
  ScratchDir dir;
  const fs::path file = dir.path() / "long.keys";
  std::string error;
  auto recorder = app::recording::Recorder::Start(file, app::recording::Header{"0.1.0", 0, std::nullopt, {}}, error);
  ASSERT_TRUE(recorder) << error;
  const uint64_t late = 3 * 4294967295ull + 17;
  recorder->KeyEntered({'1', 2}, late);
  recorder->Finish(0);
  recorder.reset();
  const app::recording::Recording replay = app::recording::ParseRecording(dir.Read("long.keys"));
  ASSERT_EQ(replay.error, "") << dir.Read("long.keys");
  ASSERT_EQ(replay.script.events.size(), 1u);
  EXPECT_EQ(replay.script.events[0].at_ms, late);
}

}  // namespace
}  // namespace data_test
