/*
 * These tests pin down how a data file is XORed with a key stream, first in memory with
 * ToggleBytes and then on disk with ScrambleFile and UnscrambleFile. The disk tests write a file
 * into the scratch directory, run the scrambler by name and compare the result with the same bytes
 * toggled in memory in one piece. Listing the directory afterwards shows whether the work file is
 * gone. ScrambleFailure holds the last result between calls, so it is read straight after the call
 * it belongs to.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "files/scrambler.h"
#include "game/spine.h"
#include "files_fixture.h"
#include "pc/heap.h"

namespace files_test {
namespace {

constexpr std::string_view Key = "k3ywyrm0bit";  // 11 characters, as the game's

// Takes its copy by value, since ToggleBytes changes the bytes in place.
std::string Toggled(std::string bytes, std::string_view key) {
  files::ToggleBytes(bytes, key);
  return bytes;
}

// The seed is fixed, so a given size yields the same bytes on every run and a failure can be
// repeated.
std::string Noise(std::size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 99;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = char(state >> 24);
  }
  return bytes;
}

// XOR with zero bytes lays the stream itself bare. Position 0 holds the key's length and position
// p holds key[(p - 1) % length], so a block starting at 5 under "abc" begins with key[4 % 3], 'b'.
TEST(KeyStream, IsTheLengthThenTheKeyRoundAndRoundFromAnyPosition) {
  std::string zeros(8, '\0');
  files::ToggleBytes(zeros, "abc");
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the \x03 escape.
  EXPECT_EQ(zeros, std::string("\x03" "abcabca"));
  // A block that starts part-way through a file goes on with the stream there.
  std::string block(4, '\0');
  files::ToggleBytes(block, "abc", 5);
  EXPECT_EQ(block, "bcab");
  std::string untouched = "same";
  files::ToggleBytes(untouched, "");
  EXPECT_EQ(untouched, "same");
}

using Scrambler = FilesTest;

// With the 11-character key, byte 2048 takes key[2047 % 11], which is key[1], '3'. A stream begun
// again at each block would put the length there instead.
TEST_F(Scrambler, XorsWithTheStreamAcrossBlocks) {
  // 1 byte: the length only; 2049: byte 2048 goes on with the stream from byte 2047;
  // 4096: two whole blocks and no final read.
  for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{2048}, std::size_t{2049}, std::size_t{4096}, std::size_t{10000}}) {
    SCOPED_TRACE(size);
    const std::string plain = Noise(size);
    dir.Write("SCORES.DAT", plain);
    EXPECT_TRUE(files::ScrambleFile("SCORES.DAT", Key));
    EXPECT_EQ(dir.Read("SCORES.DAT"), Toggled(plain, Key));
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"SCORES.DAT"});
}

TEST_F(Scrambler, TwiceGivesTheFileBack) {
  const std::string plain = Noise(5000);
  dir.Write("QT.DAT", plain);
  EXPECT_TRUE(files::ScrambleFile("QT.DAT", Key));
  // Without this check a scrambler that did nothing would pass the round trip.
  EXPECT_NE(dir.Read("QT.DAT"), plain);
  EXPECT_EQ(dir.Read("QT.DAT").size(), plain.size());
  EXPECT_TRUE(files::UnscrambleFile("QT.DAT", Key));
  EXPECT_EQ(dir.Read("QT.DAT"), plain);
}

TEST_F(Scrambler, AnEmptyFileIsDoneAtOnce) {
  dir.Write("MMENU.DAT", "");
  EXPECT_TRUE(files::ScrambleFile("MMENU.DAT", Key));
  EXPECT_EQ(dir.Read("MMENU.DAT"), "");
  EXPECT_EQ(Entries(), std::vector<std::string>{"MMENU.DAT"});
}

TEST_F(Scrambler, AMissingFileIsFalseAndNothingIsCreated) {
  EXPECT_FALSE(files::ScrambleFile("WYRMBIT.DAT", Key));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(Scrambler, FailuresLeaveTheOriginalAsItWas) {
  const std::string plain = Noise(5000);
  struct Case {
    const char* name;
    void (*arrange)(const ScratchDir&);
  };
  const Case cases[] = {
      {"the disk fills part-way", [](const ScratchDir&) { pc::dos::SetDiskSpaceLimit(3000); }},
      {"the disk is full from the start", [](const ScratchDir&) { pc::dos::SetDiskSpaceLimit(0); }},
      {"no heap for the block", [](const ScratchDir&) { pc::ResetHeap(1024); }},
      {"read-only", [](const ScratchDir&) { pc::dos::SetAttributes("WYRMBIT.DAT", 0x01); }},
      {"open elsewhere", [](const ScratchDir&) {
         // The handle is dropped without a close, so the file is still open when ScrambleFile
         // runs.
         uint16_t handle = 0;
         pc::dos::Open("WYRMBIT.DAT", pc::dos::OpenRead, handle);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::dos::ResetDos();
    pc::dos::SetCurrentDirectory(dir.path());
    pc::ResetHeap();
    std::error_code ignored;
    // The read-only case would otherwise block the next round's write. In the first round the file
    // does not exist yet, and that error is ignored.
    std::filesystem::permissions(dir.path() / "WYRMBIT.DAT", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    dir.Write("WYRMBIT.DAT", plain);
    // This must follow the write, as the read-only and open cases need a file to act on.
    c.arrange(dir);
    EXPECT_FALSE(files::ScrambleFile("WYRMBIT.DAT", Key));
    EXPECT_EQ(dir.Read("WYRMBIT.DAT"), plain);
    EXPECT_EQ(Entries(), std::vector<std::string>{"WYRMBIT.DAT"});
  }
}

TEST_F(Scrambler, AFailureSaysWhyAndLeavesNoWorkFile) {
  const std::string plain = Noise(5000);
  struct Case {
    const char* name;
    void (*arrange)();
    uint16_t code;
  };
  // An injected fault's own code must come back unchanged, while a full disk gives 101 and a lack
  // of heap 203. A third argument of 1 lets one call through first, so the read fault meets the
  // second block.
  const Case cases[] = {
      {"a full disk", [] { pc::dos::SetDiskSpaceLimit(3000); }, 101},
      {"a read fault in the second block", [] { pc::dos::InjectFault(pc::dos::Fault::Read, 30, 1); }, 30},
      {"a write fault", [] { pc::dos::InjectFault(pc::dos::Fault::Write, 29); }, 29},
      {"a failed close of the work file", [] { pc::dos::InjectFault(pc::dos::Fault::Close, 29, 1); }, 29},
      {"a failed rename", [] { pc::dos::InjectFault(pc::dos::Fault::Replace, 5); }, 5},
      {"no heap for the block", [] { pc::ResetHeap(1024); }, 203},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::dos::ResetDos();
    pc::dos::SetCurrentDirectory(dir.path());
    pc::ResetHeap();
    dir.Write("WYRMBIT.DAT", plain);
    c.arrange();
    EXPECT_FALSE(files::ScrambleFile("WYRMBIT.DAT", Key));
    EXPECT_EQ(files::ScrambleFailure(), c.code);
    EXPECT_EQ(dir.Read("WYRMBIT.DAT"), plain);
    EXPECT_EQ(Entries(), std::vector<std::string>{"WYRMBIT.DAT"});
  }
  // The last case left a tiny heap and the code 203; the success below must clear that code.
  pc::ResetHeap();
  EXPECT_TRUE(files::ScrambleFile("WYRMBIT.DAT", Key));
  EXPECT_EQ(files::ScrambleFailure(), 0);
}

// The name is matched without regard to case, and the replacement keeps the spelling found on
// disk.
TEST_F(Scrambler, KeepsTheNameAsItIsOnDisk) {
  dir.Write("scores.dat", "abc");
  EXPECT_TRUE(files::ScrambleFile("SCORES.DAT", Key));
  EXPECT_EQ(Entries(), std::vector<std::string>{"scores.dat"});
  EXPECT_EQ(dir.Read("scores.dat"), Toggled("abc", Key));
}

// The leftover is longer than the new contents, so any of it that survived would show in the
// comparison.
TEST_F(Scrambler, AWorkFileLeftFromBeforeIsReplaced) {
  dir.Write("QT.DAT", "picture");
  dir.Write("QT.$$$", "left over from a run that stopped");
  EXPECT_TRUE(files::ScrambleFile("QT.DAT", Key));
  EXPECT_EQ(dir.Read("QT.DAT"), Toggled("picture", Key));
  EXPECT_EQ(Entries(), std::vector<std::string>{"QT.DAT"});
}

// The work file is NAME.$$$ beside the file: what the next start clears away after a stop
// in the middle of a scrambling, and what must never be a file of the player's.
TEST(WorkFileName, IsTheNameWithItsExtensionMadeDollars) {
  // Only a dot after the last slash or backslash starts an extension. A file already ending in $$$
  // gets another ending, or it would be its own work file.
  const struct {
    const char* name;
    const char* work;
  } cases[] = {
      {"QT.DAT", "QT.$$$"},
      {"SCORES", "SCORES.$$$"},
      {"scores.dat", "scores.$$$"},
      {"GAME.V2/QT.DAT", "GAME.V2/QT.$$$"},
      {"C:\\GAME.V2\\MMENU.DAT", "C:\\GAME.V2\\MMENU.$$$"},
      {"GAME.V2/SCORES", "GAME.V2/SCORES.$$$"},
      {"QT.$$$", "QT.$$_"},
  };
  for (const auto& c : cases) EXPECT_EQ(files::WorkFileName(c.name), c.work) << c.name;
}

TEST_F(Scrambler, ANameWithNoRoomForItsWorkFileFailsUntouched) {
  const std::string name(126, 'A');  // the work file's name would be 130 characters
  dir.Write(name, "picture");
  EXPECT_FALSE(files::ScrambleFile(name, Key));
  EXPECT_EQ(files::ScrambleFailure(), pc::dos::error::PathNotFound);
  EXPECT_EQ(dir.Read(name), "picture");
  EXPECT_EQ(Entries(), std::vector<std::string>{name});
}

// A new game in the same process starts from no failure.
TEST_F(Scrambler, ResetGameForgetsTheLastFailure) {
  EXPECT_FALSE(files::ScrambleFile("WYRMBIT.DAT", Key));
  // Makes sure there is a failure to forget, so the zero below means something.
  ASSERT_NE(files::ScrambleFailure(), 0);
  game::ResetGame();
  EXPECT_EQ(files::ScrambleFailure(), 0);
}

// ToggleBytes quietly does nothing with an empty key, but here the caller is told by false that
// the file was not scrambled.
TEST_F(Scrambler, AnEmptyKeyTransformsNothing) {
  dir.Write("QT.DAT", "picture");
  EXPECT_FALSE(files::ScrambleFile("QT.DAT", ""));
  EXPECT_EQ(dir.Read("QT.DAT"), "picture");
}

TEST_F(Scrambler, TheBuildKeyIsElevenLettersAndDigits) {
  const std::string_view key = files::ScrambleKey();
  EXPECT_EQ(key.size(), 11u);
  EXPECT_TRUE(std::ranges::all_of(key, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }));
}

}  // namespace
}  // namespace files_test
