/*
 * Runs the DOS file calls of pc::dos against real files in a scratch directory and checks both
 * what the calls return and what ends up on the host's disk. The fixture makes that directory the
 * current one before a test body runs, so the names passed in are relative to it. Calls such as
 * Open and Read return a bool and hand results back through references, while the reason for a
 * failure is kept by the file layer and fetched afterwards. Open handles, locks, the disk limit
 * and injected faults also persist between calls, so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#undef SetCurrentDirectory  // a macro of windows.h that would rename the file layer's own
#endif

#include "machine_fixture.h"
#include "pc/dos.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace pc::dos;

// Helpers come in two kinds: those that go through the DOS calls under test, and those that look
// at the host directly, so that a wrong result in the file layer cannot hide itself.
class DosTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    SetCurrentDirectory(dir.path());
  }
  // Gives the code of the latest failure, so it has to be read straight after the call being
  // checked, before another one can fail.
  uint16_t ErrorCode() const { return GetExtendedError().code; }
  // Folds failure into 0, which cannot be mistaken for a file because handles start at 5. The
  // error code stays readable afterwards.
  uint16_t OpenOrZero(std::string_view name, uint8_t mode = OpenRead) {
    uint16_t handle = 0;
    return Open(name, mode, handle) ? handle : 0;
  }
  // Makes a single Read from the current position, so it returns at most 1000 bytes, and it leaves
  // the handle open.
  std::string ReadAll(uint16_t handle) {
    std::vector<uint8_t> buffer(1000);
    uint16_t count = 0;
    EXPECT_TRUE(Read(handle, buffer, count));
    return std::string(buffer.begin(), buffer.begin() + count);
  }
  bool WriteText(uint16_t handle, std::string_view text, uint16_t& count) {
    return Write(handle, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), count);
  }
  // Read whole by size: the scratch directory's own reader trips -Wnull-dereference inside
  // the standard library at -O2.
  std::string Contents(std::string_view name) const {
    // The name goes to the host exactly as spelled, with no DOS lookup, so this also proves which
    // spelling is on disk. A missing file makes file_size throw, which fails the test.
    const fs::path path = dir.path() / name;
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
  }
  // Only the difference between two calls means anything: Windows counts handles of every kind,
  // and the listing of /proc/self/fd includes the descriptor opened to do the listing.
  static size_t OpenHostFiles() {
#ifdef _WIN32
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    return handles;
#else
    return size_t(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
#endif
  }

  // GoogleTest builds a new fixture object for each test, so files left by one test are not seen
  // by the next.
  ScratchDir dir;
};

TEST_F(DosTest, MissingNamesAndNamesOutsideTheDirectory) {
  fs::create_directory(dir.path() / "SUB");
  dir.Write("A.DAT", "a");
  struct Case {
    const char* name;
    uint16_t code;
  };
  // Code 2 means the directory was found but the last part was not; code 3 means the path itself
  // is unusable. "SUB/../A.DAT" would lead back to a file that exists, yet it gets 3, because the
  // ".." is refused whatever it resolves to.
  const Case cases[] = {
      {"MISSING.DAT", 2}, {"SUB\\MISSING.DAT", 2}, {"NODIR\\A.DAT", 3}, {"A.DAT\\B", 3},
      {"C:A.DAT", 3},     {"\\A.DAT", 3},          {"/A.DAT", 3},       {"..\\A.DAT", 3},
      {"SUB/../A.DAT", 3}, {"", 3},                {"SUB\\", 3},        {"A\x01.DAT", 3},
  };
  for (const Case& c : cases) {
    // 99 is a marker: a failed Open must leave the caller's variable as it was.
    uint16_t handle = 99;
    EXPECT_FALSE(Open(c.name, OpenRead, handle)) << c.name;
    EXPECT_EQ(ErrorCode(), c.code) << c.name;
    EXPECT_EQ(handle, 99) << c.name;
  }
  // The loop ended on a code 3 failure, so a missing file is opened again to get the class and
  // locus that belong to code 2.
  uint16_t handle = 0;
  Open("MISSING.DAT", OpenRead, handle);
  EXPECT_EQ(GetExtendedError().errorClass, 8);
  EXPECT_EQ(GetExtendedError().locus, 2);
}

TEST_F(DosTest, LookupPrefersTheExactNameElseTheFirstMatchIgnoringCase) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows directory cannot hold names that differ only in case";
#endif
  dir.Write("scores.dat", "lower");
  const uint16_t h = OpenOrZero("SCORES.DAT");
  ASSERT_GE(h, 5);
  EXPECT_EQ(ReadAll(h), "lower");

  // Three names that differ only in case. An exact match wins outright; otherwise the first in
  // byte order does, where capitals come before small letters: "B.TXT", "b.Txt", "b.txt".
  dir.Write("b.txt", "1");
  dir.Write("B.TXT", "2");
  dir.Write("b.Txt", "3");
  EXPECT_EQ(ReadAll(OpenOrZero("b.Txt")), "3");
  EXPECT_EQ(ReadAll(OpenOrZero("B.txt")), "2");  // "B.TXT" sorts first
  EXPECT_EQ(Resolve("b.TXT"), dir.path() / "B.TXT");
  // No match gives an empty path, not the path the name would have had.
  EXPECT_EQ(Resolve("NONE"), fs::path{});

  // The case-blind lookup applies to directory parts as well as the last one, and both separators
  // and a leading "./" are accepted.
  fs::create_directory(dir.path() / "Pics");
  dir.Write("Pics/city.pcx", "pcx");
  EXPECT_EQ(ReadAll(OpenOrZero("PICS\\CITY.PCX")), "pcx");
  EXPECT_EQ(ReadAll(OpenOrZero("./pics/City.Pcx")), "pcx");
}

TEST_F(DosTest, CreateMakesTheNameAsGivenOrEmptiesTheFileFoundByLookup) {
  uint16_t h = 0;
  ASSERT_TRUE(Create("New.Dat", 0, h));
  EXPECT_GE(h, 5);
  EXPECT_TRUE(Close(h));
  EXPECT_TRUE(dir.Exists("New.Dat"));

  // The old text is longer than the new on purpose: if Create did not empty the file, the result
  // would read "new contents".
  dir.Write("scores.dat", "old contents");
  ASSERT_TRUE(Create("SCORES.DAT", 0, h));
  uint16_t count = 0;
  EXPECT_TRUE(WriteText(h, "new", count));
  EXPECT_TRUE(Close(h));
  EXPECT_EQ(Contents("scores.dat"), "new");
  // A listing comes in no fixed order, hence the sort. Two names prove that "SCORES.DAT" reused
  // the existing entry and did not add a second one.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"New.Dat", "scores.dat"}));

  // CreateNew uses the same case-blind lookup, so another spelling of an existing name still
  // counts as taken.
  EXPECT_FALSE(CreateNew("scores.DAT", 0, h));
  EXPECT_EQ(ErrorCode(), 80);
  ASSERT_TRUE(CreateNew("FRESH.DAT", 0, h));
  EXPECT_TRUE(Close(h));
}

TEST_F(DosTest, ReadWriteSeekAndTruncateWithCountZero) {
  uint16_t h = 0;
  ASSERT_TRUE(Create("F.DAT", 0, h));
  uint16_t count = 0;
  ASSERT_TRUE(WriteText(h, "0123456789", count));
  EXPECT_EQ(count, 10);

  uint32_t position = 0;
  // The file has 10 bytes, so 4 back from the end is position 6, and the 8-byte read below can get
  // just 4.
  ASSERT_TRUE(Seek(h, SeekFrom::End, -4, position));
  EXPECT_EQ(position, 6u);
  std::vector<uint8_t> buffer(8);
  ASSERT_TRUE(Read(h, buffer, count));
  EXPECT_EQ(count, 4);  // fewer near the end: not a failure
  ASSERT_TRUE(Read(h, buffer, count));
  EXPECT_EQ(count, 0);

  ASSERT_TRUE(Seek(h, SeekFrom::Start, 3, position));
  ASSERT_TRUE(Seek(h, SeekFrom::Current, 2, position));
  EXPECT_EQ(position, 5u);
  // A write of no bytes cuts the file at the current position: here 5 of the 10 bytes remain, and
  // the same call at position 0 leaves none.
  ASSERT_TRUE(Write(h, {}, count));
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(Seek(h, SeekFrom::End, 0, position));
  EXPECT_EQ(position, 5u);
  ASSERT_TRUE(Seek(h, SeekFrom::Start, 0, position));
  ASSERT_TRUE(Write(h, {}, count));
  EXPECT_TRUE(Close(h));
  EXPECT_EQ(Contents("F.DAT"), "");
}

TEST_F(DosTest, HandlesStartAtFiveAndAtMostFifteenFilesAreOpen) {
  dir.Write("A.DAT", "a");
  std::vector<uint16_t> handles;
  // Fifteen opens of one file take handles 5 to 19; each open counts, even though the file is the
  // same.
  for (int i = 0; i < 15; ++i) {
    handles.push_back(OpenOrZero("A.DAT"));
    ASSERT_EQ(handles.back(), 5 + i);
  }
  uint16_t h = 0;
  EXPECT_FALSE(Open("A.DAT", OpenRead, h));
  EXPECT_EQ(ErrorCode(), 4);
  EXPECT_FALSE(Create("B.DAT", 0, h));
  EXPECT_EQ(ErrorCode(), 4);
  // The limit must be checked before the host is touched, or a refused Create would leave an empty
  // file behind.
  EXPECT_FALSE(dir.Exists("B.DAT"));
  // Handle 9 is now the single free one, so the next open has to reuse it.
  EXPECT_TRUE(Close(9));
  EXPECT_EQ(OpenOrZero("A.DAT"), 9);
  CloseAll();
  EXPECT_EQ(OpenOrZero("A.DAT"), 5);
}

TEST_F(DosTest, AccessIsDeniedToReadOnlyFilesDirectoriesAndTheWrongDirection) {
  dir.Write("RO.DAT", "ro");
  fs::permissions(dir.path() / "RO.DAT", fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(dir.path() / "SUB");
  uint16_t h = 0;
  struct Case {
    const char* name;
    uint8_t mode;
    uint16_t code;
  };
  // Mode 3 is rejected as a mode, with code 12, before the file's permissions come into it; the
  // other cases are valid modes the target does not allow.
  const Case cases[] = {
      {"RO.DAT", OpenWrite, 5}, {"RO.DAT", OpenReadWrite, 5}, {"SUB", OpenRead, 5}, {"RO.DAT", 3, 12},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Open(c.name, c.mode, h)) << c.name << " " << int(c.mode);
    EXPECT_EQ(ErrorCode(), c.code) << c.name << " " << int(c.mode);
  }
  // Create finds the read-only file through its lookup and must refuse before emptying it, which
  // the check of the contents below confirms.
  EXPECT_FALSE(Create("ro.dat", 0, h));
  EXPECT_EQ(ErrorCode(), 5);
  EXPECT_FALSE(Create("sub", 0, h));
  EXPECT_EQ(ErrorCode(), 5);
  EXPECT_EQ(Contents("RO.DAT"), "ro");

  const uint16_t reader = OpenOrZero("RO.DAT");
  ASSERT_NE(reader, 0);
  // Starts at 9 to show that a failed write sets the count to 0 and does not leave it alone.
  uint16_t count = 9;
  EXPECT_FALSE(WriteText(reader, "x", count));
  EXPECT_EQ(ErrorCode(), 5);
  EXPECT_EQ(count, 0);

  dir.Write("W.DAT", "w");
  const uint16_t writer = OpenOrZero("W.DAT", OpenWrite);
  std::vector<uint8_t> buffer(4);
  EXPECT_FALSE(Read(writer, buffer, count));
  EXPECT_EQ(ErrorCode(), 5);

  // The edges of the handle range: 0 and 4 lie below the first file handle, 19 is the last
  // possible one but is not open here, and 20 and 300 lie beyond the table.
  for (uint16_t bad : std::to_array<uint16_t>({0, 4, 19, 20, 300})) {
    EXPECT_FALSE(Read(bad, buffer, count));
    EXPECT_EQ(ErrorCode(), 6);
  }
  EXPECT_EQ(GetExtendedError().errorClass, 7);
}

TEST_F(DosTest, DenyAllIsHonouredBetweenOurOwnHandles) {
  dir.Write("S.DAT", "s");
  uint16_t first = OpenOrZero("S.DAT", OpenReadWrite | DenyAll);
  ASSERT_NE(first, 0);
  uint16_t h = 0;
  // The other spelling shows that the conflict is found by the file and not by the name given.
  EXPECT_FALSE(Open("s.dat", OpenRead, h));
  EXPECT_EQ(ErrorCode(), 32);
  EXPECT_FALSE(Create("S.DAT", 0, h));
  EXPECT_EQ(ErrorCode(), 32);
  EXPECT_TRUE(Close(first));

  // The reverse order: a plain open comes first, and the newcomer asking for exclusive use is the
  // one refused.
  first = OpenOrZero("S.DAT");
  EXPECT_FALSE(Open("S.DAT", OpenRead | DenyAll, h));
  EXPECT_EQ(ErrorCode(), 32);
  EXPECT_NE(OpenOrZero("S.DAT"), 0);  // the compatibility mode shares
}

TEST_F(DosTest, AFullDiskWritesFewerBytesAndSaysSoByTheCount) {
  dir.Write("F.DAT", "0123456789");
  // The limit counts bytes by which files may still grow, not bytes written. A short write still
  // returns true, so callers have to compare the count.
  SetDiskSpaceLimit(4);
  const uint16_t h = OpenOrZero("F.DAT", OpenReadWrite);
  uint16_t count = 0;
  ASSERT_TRUE(WriteText(h, "abcdefgh", count));  // overwriting takes no space
  EXPECT_EQ(count, 8);
  ASSERT_TRUE(WriteText(h, "ABCDEF", count));    // 2 overwrite, 4 of 4 added
  EXPECT_EQ(count, 6);
  ASSERT_TRUE(WriteText(h, "xyz", count));
  EXPECT_EQ(count, 0);
  uint32_t position = 0;
  Seek(h, SeekFrom::End, 0, position);
  EXPECT_EQ(position, 14u);
  EXPECT_TRUE(Close(h));
  EXPECT_EQ(Contents("F.DAT"), "abcdefghABCDEF");

  // A write past the end pays for the gap first.
  pc::dos::ResetDos();
  // Set again because the reset is followed by relative names, which need the scratch directory as
  // the current one.
  SetCurrentDirectory(dir.path());
  SetDiskSpaceLimit(5);
  const uint16_t g = OpenOrZero("F.DAT", OpenWrite);
  // The file is 14 bytes long, so the position becomes 17. The 3-byte gap uses 3 of the 5 bytes
  // allowed, which leaves room for 2 of the 5 written.
  Seek(g, SeekFrom::End, 3, position);
  ASSERT_TRUE(WriteText(g, "12345", count));
  EXPECT_EQ(count, 2);
}

TEST_F(DosTest, RenameAndDelete) {
  dir.Write("OLD.DAT", "old");
  dir.Write("TAKEN.DAT", "taken");
  EXPECT_FALSE(Rename("old.dat", "taken.dat"));
  EXPECT_EQ(ErrorCode(), 5);
  EXPECT_FALSE(Rename("NONE.DAT", "X.DAT"));
  EXPECT_EQ(ErrorCode(), 2);
  EXPECT_FALSE(Rename("OLD.DAT", "..\\X.DAT"));
  EXPECT_EQ(ErrorCode(), 3);
  ASSERT_TRUE(Rename("old.dat", "New.Dat"));
  EXPECT_EQ(Contents("New.Dat"), "old");
  EXPECT_FALSE(dir.Exists("OLD.DAT"));
  // The target name already finds a file, the source itself. That must not count as taken, or this
  // would fail with 5 as "taken.dat" did above.
  ASSERT_TRUE(Rename("NEW.DAT", "NEW.DAT"));  // a change of case only
  EXPECT_EQ(Contents("NEW.DAT"), "old");

  const uint16_t h = OpenOrZero("TAKEN.DAT");
  EXPECT_FALSE(Delete("TAKEN.DAT"));
  EXPECT_EQ(ErrorCode(), 5);
  Close(h);
  EXPECT_TRUE(Delete("taken.dat"));
  EXPECT_FALSE(dir.Exists("TAKEN.DAT"));
  EXPECT_FALSE(Delete("TAKEN.DAT"));
  EXPECT_EQ(ErrorCode(), 2);
}

TEST_F(DosTest, ReplacePutsANewFileOverTheOldInOneStep) {
  dir.Write("scores.dat", "old table");
  dir.Write("SCORES.NEW", "new table");
  ASSERT_TRUE(Replace("SCORES.NEW", "SCORES.DAT"));
  // The existing entry is replaced under its own spelling; no second file appears.
  EXPECT_EQ(Contents("scores.dat"), "new table");
  // By the directory's own names, which a file system that ignores case keeps spelled.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"scores.dat"});

  dir.Write("A.NEW", "a");
  ASSERT_TRUE(Replace("A.NEW", "A.DAT"));  // nothing to replace
  EXPECT_EQ(Contents("A.DAT"), "a");

  dir.Write("B.NEW", "b");
  const uint16_t h = OpenOrZero("A.DAT");
  // Unlike Rename, Replace accepts an existing target, but not one held open by a handle; the old
  // contents must survive the refusal.
  EXPECT_FALSE(Replace("B.NEW", "A.DAT"));  // still open here
  EXPECT_EQ(ErrorCode(), 5);
  Close(h);
  EXPECT_EQ(Contents("A.DAT"), "a");
  EXPECT_FALSE(Replace("NONE.NEW", "A.DAT"));
  EXPECT_EQ(ErrorCode(), 2);
}

TEST_F(DosTest, AReplaceWhoseNewFileCannotReachTheDiskLeavesTheOldOne) {
  dir.Write("SCORES.DAT", "old table");
  dir.Write("SCORES.NEW", "new table");
  // Makes the flush of the new file to disk fail. Replace has to stop there, before the old name
  // is touched, so both files keep their contents.
  InjectFault(Fault::Sync, error::WriteFault);
  EXPECT_FALSE(Replace("SCORES.NEW", "SCORES.DAT"));
  EXPECT_EQ(ErrorCode(), 29);
  EXPECT_EQ(Contents("SCORES.DAT"), "old table");
  EXPECT_EQ(Contents("SCORES.NEW"), "new table");
}

TEST_F(DosTest, AttributesAndTimeStamps) {
  dir.Write("A.DAT", "a");
  uint16_t attributes = 0;
  ASSERT_TRUE(GetAttributes("a.dat", attributes));
  EXPECT_EQ(attributes & 0x01, 0);
  // 0x21 is the read-only bit 0x01 together with the archive bit 0x20. Setting 0x20 alone further
  // down makes the file writable again.
  ASSERT_TRUE(SetAttributes("A.DAT", 0x21));
  ASSERT_TRUE(GetAttributes("A.DAT", attributes));
  EXPECT_EQ(attributes & 0x01, 1);
  uint16_t h = 0;
  EXPECT_FALSE(Open("A.DAT", OpenWrite, h));
  ASSERT_TRUE(SetAttributes("A.DAT", 0x20));
  EXPECT_NE(OpenOrZero("A.DAT", OpenWrite), 0);
  EXPECT_FALSE(GetAttributes("NONE", attributes));
  EXPECT_EQ(ErrorCode(), 2);
  fs::create_directory(dir.path() / "SUB");
  ASSERT_TRUE(GetAttributes("SUB", attributes));
  EXPECT_EQ(attributes, 0x10);

  // 1999-12-31 23:59:58
  const uint16_t time = (23 << 11) | (59 << 5) | 29;
  // The year is stored as an offset from 1980, so 1999 becomes 19. The time above stores seconds
  // in steps of two, 29 for 58, so an odd second would not come back unchanged.
  const uint16_t date = ((1999 - 1980) << 9) | (12 << 5) | 31;
  h = OpenOrZero("A.DAT");
  ASSERT_TRUE(SetTimeStamp(h, time, date));
  uint16_t t = 0, d = 0;
  ASSERT_TRUE(GetTimeStamp(h, t, d));
  EXPECT_EQ(t, time);
  EXPECT_EQ(d, date);
}

TEST_F(DosTest, LocksConflictAndUnlockNeedsTheSameRegion) {
  dir.Write("L.DAT", "0123456789");
  const uint16_t a = OpenOrZero("L.DAT");
  const uint16_t b = OpenOrZero("L.DAT");
  // Arguments are offset and length, so this holds bytes 2 to 5. A lock on byte 5 conflicts, while
  // one starting at 6 does not.
  ASSERT_TRUE(Lock(a, 2, 4));
  EXPECT_FALSE(Lock(b, 5, 1));
  EXPECT_EQ(ErrorCode(), 33);
  EXPECT_TRUE(Lock(b, 6, 2));
  // Unlocking must repeat the exact region: 2 to 4 lies inside the lock but is not the same
  // region, so the lock stays.
  EXPECT_FALSE(Unlock(a, 2, 3));
  EXPECT_EQ(ErrorCode(), 33);
  EXPECT_TRUE(Unlock(a, 2, 4));
  EXPECT_TRUE(Lock(b, 0, 6));
  Close(b);  // a close drops its locks
  // The whole file can be locked only if both of b's regions, 0 to 5 and 6 to 7, went away with
  // its close.
  EXPECT_TRUE(Lock(a, 0, 10));
}

TEST_F(DosTest, NamesReachTheHostWholeUpToTheirZero) {
  const std::string long_name(124, 'N');
  uint16_t h = 0;
  ASSERT_TRUE(Create(long_name + ".DAT", 0, h));
  Close(h);
  EXPECT_TRUE(dir.Exists(long_name + ".DAT"));
  // The explicit length of 13 keeps the zero and the text after it in the string; without it the
  // string would end at "Z.DAT" and test nothing.
  ASSERT_TRUE(Create(std::string("Z.DAT\0garbage", 13), 0, h));
  Close(h);
  EXPECT_TRUE(dir.Exists("Z.DAT"));
  ASSERT_TRUE(Create("\x84.TXT", 0, h));  // "ä" in the host's spelling
  Close(h);
  EXPECT_TRUE(dir.Exists("\xC3\xA4.TXT"));
}

TEST_F(DosTest, FailedCallsLeaveNothingOpen) {
  dir.Write("RO.DAT", "ro");
  fs::permissions(dir.path() / "RO.DAT", fs::perms::owner_read);
  dir.Write("S.DAT", "s");
  fs::create_directory(dir.path() / "SUB");
  const uint16_t holder = OpenOrZero("S.DAT", OpenRead | DenyAll);
  // Counted after the holder is open, so that its own host file is part of the baseline.
  const size_t before = OpenHostFiles();
  uint16_t h = 0;
  // Several rounds let even a small leak add up in the host's count.
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(Open("NONE", OpenRead, h));
    EXPECT_FALSE(Open("SUB", OpenRead, h));
    EXPECT_FALSE(Open("RO.DAT", OpenWrite, h));
    EXPECT_FALSE(Open("S.DAT", OpenRead, h));
    EXPECT_FALSE(Create("SUB", 0, h));
    EXPECT_FALSE(CreateNew("S.DAT", 0, h));
  }
  EXPECT_EQ(OpenHostFiles(), before);
  // The next handle follows the holder directly, so no failed call kept a slot in the handle table
  // either.
  EXPECT_EQ(OpenOrZero("RO.DAT"), holder + 1);
}

}  // namespace

namespace {

TEST_F(DosTest, HostFaultsAreNamedByTheirCauseNeverAsMissingOrDenied) {
  dir.Write("A.DAT", "a");
  dir.Write("B.NEW", "b");
  struct Case {
    const char* what;
    Fault call;
    int host_error;
    // How many calls of that kind succeed before one fails, which picks the stage to hit: for an
    // open, stat 0 is the directory's, 1 the lookup's and 2 the open's own.
    unsigned skip;
    bool (*step)();
    uint16_t code;
  };
  // Static so that the lambdas below can use it without a capture; a lambda with captures would
  // not convert to the plain function pointer in Case.
  static const auto opened = [](std::string_view name, bool create) {
    uint16_t h = 0;
    return (create ? Create(name, 0, h) : Open(name, OpenRead, h)) && Close(h);
  };
  const auto open = [] { return opened("A.DAT", false); };
  // The spelling has no exact match, which forces the lookup to list the directory and so reach
  // the List fault.
  const auto open_ignoring_case = [] { return opened("a.dat", false); };
  const auto create = [] { return opened("C.DAT", true); };
  const auto replace = [] { return Replace("B.NEW", "A.DAT"); };
  const Case cases[] = {
      {"the directory's stat, EIO", Fault::Stat, EIO, 0, open, error::ReadFault},
      {"the lookup's stat, EIO", Fault::Stat, EIO, 1, open, error::ReadFault},
      {"the lookup's stat, ESTALE", Fault::Stat, ESTALE, 1, open, error::ReadFault},
      {"the lookup's stat, EOVERFLOW", Fault::Stat, EOVERFLOW, 1, open, error::ReadFault},
      {"the lookup's stat, ENOMEM", Fault::Stat, ENOMEM, 1, open, error::ReadFault},
      {"the open's own stat, EIO", Fault::Stat, EIO, 2, open, error::ReadFault},
      {"a directory that cannot be listed, EIO", Fault::List, EIO, 0, open_ignoring_case, error::ReadFault},
      {"a directory that may not be listed", Fault::List, EACCES, 0, open_ignoring_case, error::AccessDenied},
      {"an open, EIO", Fault::Open, EIO, 0, open, error::ReadFault},
      {"an open, EACCES", Fault::Open, EACCES, 0, open, error::AccessDenied},
      {"a create, EIO", Fault::Open, EIO, 0, create, error::WriteFault},
      {"a rename, EIO", Fault::Replace, EIO, 0, replace, error::WriteFault},
      {"a rename, EACCES", Fault::Replace, EACCES, 0, replace, error::AccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InjectHostError(c.call, c.host_error, c.skip);
    EXPECT_FALSE(c.step());
    EXPECT_EQ(ErrorCode(), c.code);
    EXPECT_EQ(Contents("A.DAT"), "a");
    EXPECT_TRUE(open());  // the fault was one call's
  }
  EXPECT_FALSE(dir.Exists("C.DAT"));
  // A name that is really missing is still "file not found".
  InjectHostError(Fault::Stat, ENOENT, 1);
  uint16_t h = 0;
  // One stat passes, then the lookup's reports ENOENT, the one host error here that must still
  // read as a missing file.
  EXPECT_FALSE(Open("NONE.DAT", OpenRead, h));
  EXPECT_EQ(ErrorCode(), error::FileNotFound);
}

TEST_F(DosTest, CreateNeverWritesThroughALink) {
  ScratchDir elsewhere;
  elsewhere.Write("THEIRS.DAT", "another player's file");
  fs::create_symlink(elsewhere.path() / "THEIRS.DAT", dir.path() / "SCORES.NEW");
  // This link points at nothing. A host create that followed it would make the file in the other
  // directory, which the check for NOT-YET.DAT would catch.
  fs::create_symlink(elsewhere.path() / "NOT-YET.DAT", dir.path() / "QT.$$$");
  uint16_t h = 0;
  for (const char* name : {"SCORES.NEW", "scores.new", "QT.$$$"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Create(name, 0, h));
    EXPECT_EQ(ErrorCode(), error::AccessDenied);
    // The link itself occupies the name, so CreateNew reports it as existing even where its target
    // does not.
    EXPECT_FALSE(CreateNew(name, 0, h));
    EXPECT_EQ(ErrorCode(), error::FileExists);
  }
  EXPECT_EQ(elsewhere.Read("THEIRS.DAT"), "another player's file");
  EXPECT_FALSE(elsewhere.Exists("NOT-YET.DAT"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "SCORES.NEW"));
}

}  // namespace
