/*
 * Drives the DOS file calls through a DosFile record, which carries the name, the handle and the
 * outcome of the latest call. A test assigns a name, opens or creates the file, which stores the
 * handle in the record, works through that handle and closes it. Failures are not thrown: the code
 * lands in lastError, and a later success sets it back to 0, so it has to be read before the next
 * call on the same record. Names are relative to the fixture's scratch directory, where the tests
 * also prepare files and look at the results directly.
 */
#include <array>
#include <string>

#include "files/dos_file.h"
#include "files_fixture.h"

namespace files_test {
namespace {

using files::DosFile;

class DosFiles : public FilesTest {
 protected:
  // Sets the name and nothing else. A test that cares about an old value in another field puts it
  // there itself.
  static DosFile Named(const std::string& name) {
    DosFile file;
    file.name.Assign(name);
    return file;
  }
};

TEST_F(DosFiles, OpeningAMissingFileFillsTheErrorFields) {
  DosFile file = Named("MISSING.DAT");
  // A marker: the failed open must leave it alone. A caller therefore has to go by the return
  // value or lastError, as the handle field may still hold an old number.
  file.handle = 17;
  EXPECT_EQ(files::DosOpen(file, 0x12), 0);
  EXPECT_EQ(file.lastError, 2);
  EXPECT_EQ(file.errorClass, 8);   // not found
  EXPECT_EQ(file.errorAction, 3);  // ask the user
  EXPECT_EQ(file.errorLocus, 2);   // disk
  EXPECT_EQ(file.handle, 17);

  // Success clears lastError alone; the other three keep the failure's values.
  dir.Write("MISSING.DAT", "x");
  const uint16_t handle = files::DosOpen(file, 0x12);
  EXPECT_NE(handle, 0);
  EXPECT_EQ(file.handle, handle);
  EXPECT_EQ(file.lastError, 0);
  EXPECT_EQ(file.errorClass, 8);
  EXPECT_EQ(file.errorLocus, 2);
  files::DosClose(file);
  EXPECT_EQ(file.lastError, 0);
}

TEST_F(DosFiles, ReadWriteAndSeek) {
  DosFile file = Named("DATA.BIN");
  ASSERT_NE(files::DosCreate(file, 0), 0);
  const std::string text = "0123456789";
  EXPECT_EQ(files::DosWrite(file, text.data(), 10), 10);
  EXPECT_EQ(files::DosWriteByte(file, 'X'), 1);
  EXPECT_EQ(files::DosSeekEnd(file), 11u);
  EXPECT_EQ(files::DosRewind(file), 0u);
  std::array<char, 16> buffer{};
  // The position runs 0 to 4 with this read, 6 after the seek by 2, and 7 after the single byte.
  // Two before the end of 11 is 9, which leaves the two bytes 9 and X for the read of 16.
  EXPECT_EQ(files::DosRead(file, buffer.data(), 4), 4);
  EXPECT_EQ(std::string(buffer.data(), 4), "0123");
  EXPECT_EQ(files::DosSeekFromCurrent(file, 2), 6u);
  EXPECT_EQ(files::DosReadByte(file), '6');
  EXPECT_EQ(files::DosSeekFromEnd(file, -2), 9u);
  EXPECT_EQ(files::DosRead(file, buffer.data(), 16), 2);  // near the end: fewer
  EXPECT_EQ(std::string(buffer.data(), 2), "9X");
  EXPECT_EQ(files::DosRead(file, buffer.data(), 16), 0);  // at the end: none, no failure
  EXPECT_EQ(file.lastError, 0);
  EXPECT_EQ(files::DosSeek(file, 3), 3u);
  EXPECT_EQ(files::DosFilePos(file), 3u);
  files::DosClose(file);
  EXPECT_EQ(dir.Read("DATA.BIN"), "0123456789X");
}

TEST_F(DosFiles, ReadByteAtTheEndIsAFailureWithDosSAnswer) {
  dir.Write("ONE.BIN", "Z");
  DosFile missing = Named("NOPE.BIN");
  // The failure happens on another record, so the 2 expected below can come only from state that
  // DOS keeps across files.
  files::DosOpen(missing, 0);  // leaves DOS's last error at 2
  DosFile file = Named("ONE.BIN");
  ASSERT_NE(files::DosOpen(file, 0), 0);
  EXPECT_EQ(files::DosReadByte(file), 'Z');
  EXPECT_EQ(file.lastError, 0);
  // The returned 0 looks just like a zero byte in the file. Reaching the end is no DOS error in
  // itself, so lastError picks up the older 2, which the successful read in between did not clear.
  EXPECT_EQ(files::DosReadByte(file), 0);
  EXPECT_EQ(file.lastError, 2);  // whatever the extended error query answers
  files::DosClose(file);
}

TEST_F(DosFiles, EndOfFile) {
  dir.Write("EMPTY.BIN", "");
  dir.Write("ONE.BIN", "Z");
  DosFile empty = Named("EMPTY.BIN");
  ASSERT_NE(files::DosOpen(empty, 0), 0);
  // Position 0 equals size 0, so an empty file is at its end before anything is read.
  EXPECT_TRUE(files::DosEndOfFile(empty));
  files::DosClose(empty);

  DosFile one = Named("ONE.BIN");
  ASSERT_NE(files::DosOpen(one, 0), 0);
  EXPECT_FALSE(files::DosEndOfFile(one));
  EXPECT_EQ(files::DosFilePos(one), 0u);  // the test leaves the position alone
  files::DosReadByte(one);
  EXPECT_TRUE(files::DosEndOfFile(one));
  // Position 5 in a file of one byte: the test has to be "at or past the size", as plain equality
  // would answer false here.
  files::DosSeek(one, 5);
  EXPECT_TRUE(files::DosEndOfFile(one));  // beyond the end
  EXPECT_EQ(files::DosFilePos(one), 5u);
  EXPECT_EQ(one.lastError, 0);
  files::DosClose(one);
}

TEST_F(DosFiles, FileSizeKeepsThePosition) {
  dir.Write("TEN.BIN", "abcdefghij");
  DosFile file = Named("TEN.BIN");
  ASSERT_NE(files::DosOpen(file, 0), 0);
  files::DosSeek(file, 4);
  EXPECT_EQ(files::DosFileSize(file), 10u);
  // Byte 4 is e. Had the size query left the position at the end, this read would fail.
  EXPECT_EQ(files::DosReadByte(file), 'e');
  files::DosClose(file);
}

TEST_F(DosFiles, NamesReachDosWholeAndZeroTerminated) {
  // With 127 characters the closing zero still fits in the last place of chars. With 128 the name
  // fills chars, and the zero has to go into nameEnd, the field behind it.
  for (std::size_t length : {std::size_t{127}, std::size_t{128}}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, length == 128 ? 'L' : 'S') + ".BIN";
    DosFile file = Named(name);
    // A non-zero marker shows whether the call wrote to nameEnd: it must for the long name and
    // must not for the short one.
    file.nameEnd = 0x55;
    ASSERT_NE(files::DosCreate(file, 0), 0);
    files::DosClose(file);
    EXPECT_TRUE(dir.Exists(name));
    if (length == 128) {
      EXPECT_EQ(file.nameEnd, 0);
    } else {
      EXPECT_EQ(file.name.chars[127], '\0');
      EXPECT_EQ(file.nameEnd, 0x55);
    }
  }
}

TEST_F(DosFiles, TruncateAtZeroLeavesAnEmptyFile) {
  dir.Write("CUT.BIN", "something");
  DosFile file = Named("CUT.BIN");
  ASSERT_NE(files::DosOpen(file, 2), 0);
  // All nine bytes go, but the file itself stays in the directory with size 0.
  files::DosTruncate(file, 0);
  EXPECT_EQ(file.lastError, 0);
  files::DosClose(file);
  EXPECT_EQ(dir.Read("CUT.BIN"), "");
}

TEST_F(DosFiles, CreateNewRefusesAnExistingFile) {
  dir.Write("OLD.BIN", "keep");
  DosFile file = Named("OLD.BIN");
  EXPECT_EQ(files::DosCreateNew(file, 0), 0);
  // 80 is DOS's code for a file that exists. No handle was given, so there is nothing to close.
  EXPECT_EQ(file.lastError, 80);
  EXPECT_EQ(dir.Read("OLD.BIN"), "keep");
  DosFile fresh = Named("NEW.BIN");
  EXPECT_NE(files::DosCreateNew(fresh, 0), 0);
  files::DosClose(fresh);
}

TEST_F(DosFiles, AFailureOnAnOpenFileKeepsItUsable) {
  dir.Write("W.BIN", "abc");
  DosFile file = Named("W.BIN");
  const uint16_t handle = files::DosOpen(file, 1);  // write only
  ASSERT_NE(handle, 0);
  char byte = 0;
  // The handle was opened for writing alone, so reading is refused with 5, access denied, and the
  // handle stays open for the calls below.
  EXPECT_EQ(files::DosRead(file, &byte, 1), 0);
  EXPECT_EQ(file.lastError, 5);
  EXPECT_EQ(file.handle, handle);
  files::DosLock(file, 0, 2);
  EXPECT_EQ(file.lastError, 0);
  // Byte 1 already lies in the locked range of bytes 0 and 1. The overlap is refused with 33 even
  // though the same handle holds the first lock.
  files::DosLock(file, 1, 1);
  EXPECT_EQ(file.lastError, 33);
  files::DosUnlock(file, 0, 2);
  files::DosCommit(file);
  EXPECT_EQ(file.lastError, 0);
  files::DosClose(file);
  EXPECT_EQ(file.lastError, 0);
  files::DosClose(file);  // twice: the handle is gone
  // 6 is DOS's code for an invalid handle.
  EXPECT_EQ(file.lastError, 6);
}

TEST_F(DosFiles, AttributesAndTimeStamps) {
  dir.Write("A.BIN", "a");
  DosFile file = Named("A.BIN");
  files::DosSetAttributes(file, 0x01);
  // The mask picks out the read-only bit, as other attribute bits may be set beside it.
  EXPECT_EQ(files::DosGetAttributes(file) & 0x01, 0x01);
  EXPECT_EQ(files::DosOpen(file, 2), 0);
  EXPECT_EQ(file.lastError, 5);
  // The bit must be cleared before the next open for writing, which would otherwise fail with 5
  // again.
  files::DosSetAttributes(file, 0x00);
  EXPECT_EQ(files::DosGetAttributes(file) & 0x01, 0);

  ASSERT_NE(files::DosOpen(file, 2), 0);
  // DOS counts years from 1980, so 20 is 2000, and the packed date is 10240 + 192 + 15 = 10447.
  // Seconds are stored halved: 4 stands for 8, and an odd second could not come back exactly.
  const uint16_t date = (20 << 9) | (6 << 5) | 15;  // 15 June 2000
  const uint16_t time = (10 << 11) | (30 << 5) | 4;  // 10:30:08
  files::DosSetDate(file, date);
  files::DosSetTime(file, time);
  // Read after both calls, so setting the time must not have disturbed the date.
  EXPECT_EQ(files::DosGetDate(file), date);
  EXPECT_EQ(files::DosGetTime(file), time);
  files::DosClose(file);
}

}  // namespace
}  // namespace files_test
