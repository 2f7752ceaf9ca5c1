// The data directory as the program prepares it: the first-start fill that adds only what
// is surely missing, the leftovers of killed runs, the lock that lets one game play at a
// time; the line that names a picture the game could not load; and the recording's long
// waits.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/data_lock.h"
#include "app/recording.h"
#include "app/run_wyrmbit.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/reset.h"
#include "support/scratch_dir.h"
#include "video/pcx.h"

namespace data_test {
namespace {

namespace fs = std::filesystem;

// Bare file names, sorted because directory_iterator gives no fixed order. The tests compare the
// whole list, so one stray work file or lock file in a directory fails them.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A shipped directory of three files beside an empty player directory. Each shipped text differs
// from what the tests write for the player, so the contents show which side a file came from.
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
  // A new fixture object is built for each test, so the tests share no files.
  ScratchDir root;
};

// The page's copy that writes each file once leaves what the desktop's leaves.
TEST_F(DataDirectory, TheFillAddsWhatIsMissingAndNeverCopiesOverAFile) {
  for (const app::MissingFileCopier copy : {app::CopyMissing, app::CopyMissingOnce}) {
    fs::remove_all(player());
    fs::create_directories(player());
    root.Write("player/scores.dat", "the player's own table");
    const app::FillResult filled = app::FillPlayerDirectory(shipped(), player(), app::ListDirectory, copy);
    ASSERT_EQ(filled.error, "");
    EXPECT_EQ(Names(player()), (std::vector<std::string>{"CITY.PCX", "SCENES.DAT", "scores.dat"}));
    EXPECT_EQ(root.Read("player/scores.dat"), "the player's own table");
    EXPECT_EQ(root.Read("player/CITY.PCX"), "shipped picture");
  }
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

// A real full disk needs a file system of its own: a small tmpfs, where the test may mount.
#ifndef _WIN32  // tmpfs is Linux's
TEST_F(DataDirectory, OnAFullDiskTheFillAndTheReplayCopySayWhichFileAndThatTheDiskIsFull) {
  const fs::path small = root.path() / "small";
  fs::create_directories(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  root.Write("shipped/CITY.PCX", std::string(64 * 1024, 'p'));
  const app::FillResult filled = app::FillPlayerDirectory(shipped(), small);
  EXPECT_EQ(filled.failure_code, 101) << filled.error;
  EXPECT_NE(filled.error.find((small / "CITY.PCX").string()), std::string::npos) << filled.error;
  EXPECT_EQ(fs::exists(small / "CITY.PCX"), false);
  for (const std::string& name : Names(small)) EXPECT_EQ(name.find("wyrmbit-copy"), std::string::npos) << name;

  const char* const temporary = std::getenv("TMPDIR");
  const std::string kept = temporary != nullptr ? temporary : "";
  ::setenv("TMPDIR", small.c_str(), 1);
  std::string error;
  { const app::recording::ReplayDirectory scratch(shipped(), app::recording::Header{}, error); }
  if (temporary != nullptr) ::setenv("TMPDIR", kept.c_str(), 1);
  else ::unsetenv("TMPDIR");
  EXPECT_NE(error.find("cannot copy " + (shipped() / "CITY.PCX").string()), std::string::npos) << error;
  EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
  EXPECT_EQ(Names(small), std::vector<std::string>{});
  ::umount2(small.c_str(), MNT_DETACH);
}
#endif

TEST_F(DataDirectory, LeftoversOfAKilledRunGoAndEverythingElseStays) {
  // The first four names must go. NOTES.$$$ stays although it ends like a work file, so the ending
  // alone is not enough to have a file removed.
  for (const char* name : {"SCORES.NEW", "QT.$$$", "SCORES.$$$", "CITY.PCX.wyrmbit-copy-4242", "SCORES.DAT",
                           "MYCAVE.PCX", "NOTES.$$$"}) {
    root.Write("player/" + std::string(name), "x");
  }
  ASSERT_EQ(app::RemoveLeftovers(player()).error, "");
  EXPECT_EQ(Names(player()), (std::vector<std::string>{"MYCAVE.PCX", "NOTES.$$$", "SCORES.DAT"}));
}

// In a shared data directory a link under a work file's name would make a save or a quit
// write into the file it names: the start removes each such link, and a game writes none.
TEST(WorkFiles, ALinkUnderAWorkFilesNameIsRemovedAndNothingIsWrittenThroughIt) {
  ScratchDir data;
  ScratchDir elsewhere;
  fs::copy(WYRMBIT_SHIPPED_DATA, data.path());
  elsewhere.Write("THEIRS.DAT", "another player's file");
  const std::vector<std::string> work = {"SCORES.NEW", "WYRMBIT.$$$", "MMENU.$$$", "QT.$$$", "SCORES.$$$", "FORMS.$$$"};
  for (const std::string& name : work) {
    const bool dangling = name == "QT.$$$";
    std::error_code made;
    fs::create_symlink(elsewhere.path() / (dangling ? "NOT-THERE.DAT" : "THEIRS.DAT"), data.path() / name, made);
    if (made) GTEST_SKIP() << "this system makes no symbolic links here: " << made.message();
  }
  const std::vector<std::string> before = Names(data.path());
  const RunResult run = RunWyrmbit(
      {"--headless", "--data", data.path().string(), "--keys", "1 x 1 wait:8000 q \"LINKER\" <enter> 4"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(elsewhere.Read("THEIRS.DAT"), "another player's file");
  EXPECT_EQ(Names(elsewhere.path()), std::vector<std::string>{"THEIRS.DAT"});
  for (const std::string& name : work) EXPECT_FALSE(fs::is_symlink(data.path() / name)) << name;
  EXPECT_EQ(Names(data.path()).size(), before.size() - work.size());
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
  // A lock that cannot be taken at all ends with the DOS code of its cause.
  root.Write("a-file", "");
  app::DataLock onAFile;
  EXPECT_EQ(onAFile.Take(root.path() / "a-file", error), app::DataLock::Outcome::Failed);
  EXPECT_EQ(onAFile.FailureCode(), 3);
  EXPECT_NE(error.find((root.path() / "a-file").string()), std::string::npos) << error;
  EXPECT_NE(error.find("(DOS error 3)"), std::string::npos) << error;
}

#ifndef _WIN32  // the lock of a file system without locks is POSIX's (pc/os_files_posix.cpp)
// File systems that cannot lock a directory (NFS: ENOLCK without a lock service, an
// emulated flock that needs a file open for writing) still keep one game at a time.
TEST_F(DataDirectory, WhereADirectoryCannotBeLockedALockFileIsAndOnlyAnotherGameRefuses) {
  struct Case {
    const char* what;
    pc::os_files::LockCall flock_call;
    pc::os_files::LockCall record_call;
    app::DataLock::Outcome second;
  };
  static int cause = 0;
  const auto failing = [](int) {
    errno = cause;
    return -1;
  };
  const auto failing_on_directories = [](int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      errno = cause;
      return -1;
    }
    return ::flock(fd, LOCK_EX | LOCK_NB);
  };
  const Case cases[] = {
      {"no flock of a directory, ENOLCK", failing_on_directories, nullptr, app::DataLock::Outcome::InUse},
      {"no flock of a directory, EBADF", failing_on_directories, nullptr, app::DataLock::Outcome::InUse},
      {"no flock at all, EOPNOTSUPP", failing, nullptr, app::DataLock::Outcome::InUse},
      {"no lock at all, ENOLCK", failing, failing, app::DataLock::Outcome::Unlocked},
  };
  const int causes[] = {ENOLCK, EBADF, EOPNOTSUPP, ENOLCK};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    cause = causes[i];
    app::DataLock::SetLockCallsForTests(c.flock_call, c.record_call);
    std::string error;
    app::DataLock first;
    const app::DataLock::Outcome taken = first.Take(player(), error);
    app::DataLock second;
    std::string second_error;
    EXPECT_EQ(second.Take(player(), second_error), c.second);
    app::DataLock::SetLockCallsForTests(nullptr, nullptr);
    if (c.second == app::DataLock::Outcome::Unlocked) {
      EXPECT_EQ(taken, app::DataLock::Outcome::Unlocked);
      EXPECT_NE(error.find(player().string() + ": cannot be locked (" + std::strerror(ENOLCK) + "): the game plays"),
                std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(taken, app::DataLock::Outcome::Taken) << error;
    EXPECT_NE(second_error.find("another game plays"), std::string::npos) << second_error;
    EXPECT_EQ(Names(player()), std::vector<std::string>{app::LockFileName});
  }
}
#endif

TEST_F(DataDirectory, ASecondGameInTheDirectoryIsRefusedAndTouchesNothing) {
  // SCORES.NEW is a name that RemoveLeftovers deletes. If the second game cleaned up before asking
  // for the lock, it would destroy the table that the first one is writing.
  root.Write("player/SCORES.NEW", "the other game's new table, being written");
  const std::vector<std::string> before = Names(player());
  std::string error;
  app::DataLock playing;
  // The test plays the part of the first game and keeps the lock until it returns.
  ASSERT_EQ(playing.Take(player(), error), app::DataLock::Outcome::Taken) << error;
  const RunResult run = RunWyrmbit({"--headless", "--data", player().string(), "--keys", "1 <space> 4"});
  EXPECT_EQ(run.code, app::ExitDataInUse);
  EXPECT_NE(run.err.find("another game plays"), std::string::npos) << run.err;
  EXPECT_EQ(Names(player()), before);
}

// The game's own end for a scene picture it cannot load is "File error!" and exit 0; the
// program names the file after it, and says nothing after an orderly quit.
TEST(UnloadedPicture, AFileErrorIsFollowedByTheFileAndWhy) {
  struct Case {
    const char* what;
    void (*make)(const ScratchDir& data);
    const char* reason;
  };
  const Case cases[] = {
#ifndef _WIN32
      {"a FIFO", [](const ScratchDir& data) { ::mkfifo((data.path() / "CITY.PCX").c_str(), 0644); },
       "access denied (a read-only file or directory, or not a regular file) (DOS error 5)"},
#endif
      {"missing", [](const ScratchDir&) {}, "file not found (DOS error 2)"},
      {"of an old version",
       [](const ScratchDir& data) { data.Write("CITY.PCX", std::string("\x0A\x01") + std::string(300, '\0')); },
       "the game cannot read it as a PCX picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir data;
    fs::copy(WYRMBIT_SHIPPED_DATA, data.path());
    const fs::path picture = data.path() / "CITY.PCX";
    fs::remove(picture);
    c.make(data);
    const RunResult run = RunWyrmbit({"--headless", "--data", data.path().string(), "--keys", "1 x 1 wait:100 4"});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("File error!"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "wyrmbit: " + picture.string() + ": the picture cannot be loaded: " + c.reason + "\n");
  }
  ScratchDir data;
  fs::copy(WYRMBIT_SHIPPED_DATA, data.path());
  const RunResult quit = RunWyrmbit({"--headless", "--data", data.path().string(), "--keys", "1 x 4"});
  EXPECT_EQ(quit.code, 0);
  EXPECT_EQ(quit.err, "");
}

// The report names what kept the picture from being opened, even when a second look at it
// would find nothing wrong: a read fault that passed, after the game had ended.
TEST(UnloadedPicture, AnOpenThatFailedByAReadFaultIsNamedSoAndNotBlamedOnThePicture) {
  pc::ResetMachine();
  ScratchDir data;
  fs::copy(WYRMBIT_SHIPPED_DATA, data.path());
  pc::dos::SetCurrentDirectory(data.path());
  video::PcxFileName.Assign("CITY.PCX");
  pc::dos::InjectFault(pc::dos::Fault::Open, pc::dos::error::ReadFault);
  pc::dos::InjectHostError(pc::dos::Fault::Open, EIO);
  video::LoadPcx("CITY.PCX");
  ASSERT_EQ(video::PcxError, 1);
  EXPECT_EQ(app::UnloadedPictureReport(), "wyrmbit: " + (data.path() / "CITY.PCX").string() +
                                              ": the picture cannot be loaded: read fault (DOS error 30)");
  pc::ResetMachine();
}

#ifndef _WIN32  // a FIFO and a read-only tmpfs are Linux's
// What keeps a game from being saved, or the scene menu from its list, is said at the start,
// and the game plays on.
TEST(StartWarnings, AReadOnlyDirectoryOrTableAndAListThatIsNoFileAreSaidAndPlayGoesOn) {
  ScratchDir data;
  fs::copy(WYRMBIT_SHIPPED_DATA, data.path());
  ASSERT_EQ(RunWyrmbit({"--headless", "--data", data.path().string(), "--keys", "1 x"}).code, 254);  // left plain
  const auto start = [&] { return RunWyrmbit({"--headless", "--data", data.path().string(), "--keys", "1 x"}); };
  const fs::path scenes = data.path() / "SCENES.DAT";
  fs::remove(scenes);
  ASSERT_EQ(::mkfifo(scenes.c_str(), 0644), 0);
  RunResult run = start();
  EXPECT_EQ(run.code, 254);
  EXPECT_EQ(run.err, "wyrmbit: " + scenes.string() + ": a FIFO, not a file: the scene menu cannot read it\n"
                     "key script ended\n");
  fs::remove(scenes);
  fs::create_directory(scenes);
  run = start();
  EXPECT_NE(run.err.find(scenes.string() + ": a directory, not a file"), std::string::npos) << run.err;
  fs::remove(scenes);

  fs::permissions(data.path() / "SCORES.DAT", fs::perms(0444));
  run = start();
  EXPECT_NE(run.err.find((data.path() / "SCORES.DAT").string() + ": read-only: no score can be saved in it"),
            std::string::npos) << run.err;
  fs::permissions(data.path() / "SCORES.DAT", fs::perms(0644));

  // A read-only file system of its own, filled with the plain files first.
  ScratchDir root;
  const fs::path mounted = root.path() / "ro";
  fs::create_directory(mounted);
  if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, nullptr) != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  for (const auto& entry : fs::directory_iterator(data.path())) fs::copy(entry.path(), mounted / entry.path().filename());
  const bool readOnly = ::mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  if (readOnly) {
    run = RunWyrmbit({"--headless", "--data", mounted.string(), "--keys", "1 x"});
    EXPECT_EQ(run.code, 254);
    EXPECT_NE(run.err.find(mounted.string() + ": the data directory cannot be written (" + std::strerror(EROFS) +
                           "): no score can be saved there"),
              std::string::npos) << run.err;
  }
  ::umount2(mounted.c_str(), MNT_DETACH);
  if (!readOnly) GTEST_SKIP() << "cannot make the tmpfs read-only";
}
#endif

// Read-only files cannot be scrambled at the quit: each stays plain and whole, and each is
// named, not only the first.
TEST(QuitScrambling, EveryFileThatStaysPlainIsNamed) {
  ScratchDir data;
  fs::copy(WYRMBIT_SHIPPED_DATA, data.path());
  // This run stops when its keys run out, before any quit. The texts read next are therefore the
  // plain ones that the second run must preserve.
  ASSERT_EQ(RunWyrmbit({"--headless", "--data", data.path().string(), "--keys", "1 x"}).code, 254);  // left plain
  const std::string menu = data.Read("MMENU.DAT");
  const std::string over = data.Read("QT.DAT");
  // WYRMBIT.DAT stays writable, so its absence from the messages shows that just the failed files
  // are named.
  for (const char* name : {"MMENU.DAT", "QT.DAT"}) fs::permissions(data.path() / name, fs::perms(0444));
  const RunResult quit = RunWyrmbit({"--headless", "--data", data.path().string(), "--keys", "1 x 4"});
  EXPECT_EQ(quit.code, 5);
  const std::string reason = ": cannot be scrambled, so it stays plain and whole: access denied";
  for (const char* name : {"MMENU.DAT", "QT.DAT"})
    EXPECT_NE(quit.err.find((data.path() / name).string() + reason), std::string::npos) << quit.err;
  EXPECT_EQ(quit.err.find("WYRMBIT.DAT"), std::string::npos) << quit.err;
  EXPECT_EQ(data.Read("MMENU.DAT"), menu);
  EXPECT_EQ(data.Read("QT.DAT"), over);
}

TEST(RecordingWaits, AGapLongerThanOneWaitTakesIsSplitAndReplays) {
  pc::ResetMachine();
  ScratchDir dir;
  const fs::path file = dir.path() / "long.keys";
  std::string error;
  auto recorder = app::recording::Recorder::Start(file, app::recording::Header{"0.1.0", 0, std::nullopt, {}, {}, std::nullopt}, error);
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
