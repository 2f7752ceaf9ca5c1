#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/scrambler.h"
#include "game/data_files.h"
#include "pc/dos.h"
#include "support/fresh_machine.h"
#include "support/scratch_dir.h"

namespace game_test {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The file as the scrambler leaves it: XORed with the key's length, then its characters.
std::string Toggled(std::string text) {
  const std::string_view key = files::ScrambleKey();
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = char(uint8_t(text[i]) ^ (i == 0 ? uint8_t(key.size()) : uint8_t(key[(i - 1) % key.size()])));
  }
  return text;
}

std::string ScoreFile(std::string_view scoreLine = "450") {
  std::string text;
  for (int i = 0; i < 18; ++i) text += "ANNA\r\n" + std::string(scoreLine) + "\r\nCITY\r\n";
  return text;
}

TEST(DataFileForm, PicturesArePlainByTheirFirstTwoBytes) {
  EXPECT_TRUE(game::IsPlainPicture(Bytes("\x0A\x05rest")));
  EXPECT_TRUE(game::IsPlainPicture(Bytes("\x0A\xFF")));
  EXPECT_FALSE(game::IsPlainPicture(Bytes("\x0A\x04")));
  EXPECT_FALSE(game::IsPlainPicture(Bytes("\x01\x05")));
  EXPECT_FALSE(game::IsPlainPicture(Bytes("\x0A")));
  EXPECT_FALSE(game::IsPlainPicture(Bytes(Toggled("\x0A\x05rest"))));
}

TEST(DataFileForm, ScoreFilesArePlainWhenTheyReadAsTheTable) {
  struct Case {
    std::string text;
    bool plain;
  };
  const std::vector<Case> cases = {
      {"", true},
      {ScoreFile(), true},
      {ScoreFile("-7"), true},
      {ScoreFile("  42"), true},
      {ScoreFile("42 "), true},
      {ScoreFile("$1F"), true},
      {"ANNA\n450\nCITY\n", true},
      {"\xC4ke\r\n450\r\nCITY", true},  // a cp437 name, and no line end after the last line
      {"ANNA\r\n450\r\n\x1A\x01\x02garbage", true},  // nothing after a byte 26 counts
      {ScoreFile("45x"), false},
      {"ANNA\r450\r\nCITY\r\n", false},  // a carriage return alone
      {"AN\x01NA\r\n450\r\n", false},
      {"just one line", false},
      {Toggled(ScoreFile()), false},
  };
  for (const Case& c : cases) EXPECT_EQ(game::IsPlainScoreFile(Bytes(c.text)), c.plain) << c.text;
}

class DataFiles : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    pc::dos::SetCurrentDirectory(dir.path());
  }
  ScratchDir dir;
};

TEST_F(DataFiles, StartUpUnscramblesOnlyWhatIsScrambled) {
  const std::string picture = "\x0A\x05 a picture";
  const std::string table = ScoreFile();
  dir.Write("WYRMBIT.DAT", Toggled(picture));
  dir.Write("MMENU.DAT", picture);  // left plain by an earlier "File error!"
  dir.Write("QT.DAT", "\x02\x03 neither form");
  dir.Write("SCORES.DAT", Toggled(table));
  for (const char* name : {"WYRMBIT.DAT", "MMENU.DAT", "QT.DAT", "SCORES.DAT", "GONE.DAT"}) {
    game::UnscrambleIfScrambled(name, files::ScrambleKey());
  }
  EXPECT_EQ(dir.Read("WYRMBIT.DAT"), picture);
  EXPECT_EQ(dir.Read("MMENU.DAT"), picture);
  EXPECT_EQ(dir.Read("QT.DAT"), "\x02\x03 neither form");
  EXPECT_EQ(dir.Read("SCORES.DAT"), table);
  EXPECT_FALSE(dir.Exists("GONE.DAT"));

  // The quit scrambles what is plain and nothing else; the next start brings it back.
  dir.Write("QT.DAT", Toggled(picture));
  for (const char* name : {"WYRMBIT.DAT", "QT.DAT", "SCORES.DAT", "GONE.DAT"}) {
    game::ScrambleIfPlain(name, files::ScrambleKey());
  }
  EXPECT_EQ(dir.Read("WYRMBIT.DAT"), Toggled(picture));
  EXPECT_EQ(dir.Read("QT.DAT"), Toggled(picture));
  EXPECT_EQ(dir.Read("SCORES.DAT"), Toggled(table));
  EXPECT_FALSE(dir.Exists("GONE.DAT"));
}

}  // namespace
}  // namespace game_test
