/*
 * Follows the score table between SCORES.DAT, memory and the screen. Most tests write the file
 * into the scratch directory, load it, then save or show it and compare entries, file bytes, exit
 * codes or whole screens. Changes to an entry have to come after the load, which fills the whole
 * table anew.
 */
#include <filesystem>
#include <string>

#include "pc/dos.h"
#include "pc/process.h"
#include "scores/high_scores.h"
#include "scores_fixture.h"

namespace scores_test {
namespace {

using scores::HighScoreTable;

// The end follows the last line too, so a file whose last line is unfinished has to add that part
// itself.
std::string Lines(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

TEST_F(ScoresTest, LoadingReadsThreeLinesAnEntryAndTheScoreAsANumber) {
  // Texts are cut to their field, 15 characters for a name and 8 for a scene. The score is parsed
  // into 16 bits, so 40000 becomes 40000 - 65536 = -25536, and $1F is read as hexadecimal 31.
  // Leading blanks are accepted, and the final LAST counts although no line end follows it.
  dir.Write("SCORES.DAT", Lines({"ABCDEFGHIJKLMNOPQRST", "  42", "CITY",  //
                                 "ANNA", "42 ", "FOREST",                 //
                                 "BO", "40000", "A LONG SCENE NAME",      //
                                 "CY", "-7", "X",                         //
                                 "DI", "$1F", "Y"}) +
                                 "EVE\n12\nLAST");
  scores::LoadHighScores();
  EXPECT_EQ(HighScoreTable[0].name.View(), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(HighScoreTable[0].scoreText.View(), "  42");
  EXPECT_EQ(HighScoreTable[0].score, 42);
  EXPECT_EQ(HighScoreTable[0].sceneName.View(), "CITY");
  EXPECT_EQ(HighScoreTable[1].score, 0);  // a trailing blank is no number...
  EXPECT_EQ(HighScoreTable[1].scoreText.View(), "42 ");  // ...but the text still shows
  EXPECT_EQ(HighScoreTable[2].score, -25536);
  EXPECT_EQ(HighScoreTable[2].sceneName.View(), "A LONG S");
  EXPECT_EQ(HighScoreTable[3].score, -7);
  EXPECT_EQ(HighScoreTable[4].score, 31);
  EXPECT_EQ(HighScoreTable[5].name.View(), "EVE");  // line feeds alone end lines too
  EXPECT_EQ(HighScoreTable[5].score, 12);
  EXPECT_EQ(HighScoreTable[5].sceneName.View(), "LAST");
  for (int i = 6; i < scores::HighScoreCount; ++i) {  // lines the file lacks are empty
    EXPECT_TRUE(HighScoreTable[std::size_t(i)].name.Empty());
    EXPECT_EQ(HighScoreTable[std::size_t(i)].score, 0);
  }
}

TEST_F(ScoresTest, AMissingTableStopsWithTheFileError) {
  // The scratch directory starts out empty, so there is no table to find. A plain return would
  // give -1 here.
  EXPECT_EQ(ExitCode(scores::LoadHighScores), 2);
}

TEST_F(ScoresTest, SavingWritesFiftyFourLinesThatLoadBackTheSame) {
  dir.Write("SCORES.DAT", Lines({"ANNA", "  0500", "CITY", "BO", "-3", "FOREST"}));
  scores::LoadHighScores();
  HighScoreTable[17].name.Assign("LAST ONE");
  // scoreText is left alone on purpose: the file must still say 32767, because saving writes the
  // number and not the text. For the same reason "  0500" comes out as 500.
  HighScoreTable[17].score = 32767;
  HighScoreTable[17].sceneName.Assign("CAVE");
  scores::SaveHighScores();

  std::vector<std::string> expected = {"ANNA", "500", "CITY", "BO", "-3", "FOREST"};
  for (int i = 2; i < 17; ++i) expected.insert(expected.end(), {"", "0", ""});
  expected.insert(expected.end(), {"LAST ONE", "32767", "CAVE"});
  EXPECT_EQ(dir.Read("SCORES.DAT"), Lines(expected));
  EXPECT_FALSE(dir.Exists("SCORES.NEW"));

  // scoreText is not among the fields compared, since loading sets it from the saved line and it
  // may differ from before.
  const auto saved = HighScoreTable;
  scores::ResetHighScores();
  scores::LoadHighScores();
  for (int i = 0; i < scores::HighScoreCount; ++i) {
    const auto& a = HighScoreTable[std::size_t(i)];
    const auto& b = saved[std::size_t(i)];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.sceneName, b.sceneName);
  }
  EXPECT_EQ(HighScoreTable[0].scoreText.View(), "500");  // the number's own form now
}

TEST_F(ScoresTest, AFullDiskKeepsThePreviousTable) {
  const std::string previous = Lines({"ANNA", "500", "CITY"});
  dir.Write("SCORES.DAT", previous);
  scores::LoadHighScores();
  HighScoreTable[0].name.Assign("A NEW NAME");
  // The limit comes after the load and is too small for the new table: 23 bytes for the first
  // entry and 7 for each of the 17 empty ones make 142.
  pc::dos::SetDiskSpaceLimit(100);
  EXPECT_EQ(ExitCode(scores::SaveHighScores), 101);
  EXPECT_EQ(dir.Read("SCORES.DAT"), previous);
  EXPECT_FALSE(dir.Exists("SCORES.NEW"));
}

TEST_F(ScoresTest, ASaveThatCannotReplaceTheTableNamesItAndKeepsThePreviousOne) {
  const std::string previous = Lines({"ANNA", "500", "CITY"});
  std::error_code ignored;
  // The lambdas capture nothing, so they convert to plain function pointers; they name the file
  // relative to the current directory that SetUp chose.
  struct Case {
    const char* what;
    void (*arrange)();
    int code;
  };
  const Case cases[] = {
      {"a read-only table", [] { pc::dos::SetAttributes("SCORES.DAT", 0x01); }, 5},
      {"a failed rename", [] { pc::dos::InjectFault(pc::dos::Fault::Replace, 5); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pass before ended its process with an exit code, so each case begins with the process
    // state reset.
    pc::ResetProcess();
    // The read-only case may leave the file write-protected, which would get in the way of the
    // next Write. In the first pass there is no file yet, and that error is ignored.
    std::filesystem::permissions(dir.path() / "SCORES.DAT", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    dir.Write("SCORES.DAT", previous);
    scores::LoadHighScores();
    HighScoreTable[0].name.Assign("A NEW NAME");
    // Arranged last, so that only the save meets the failure and the load works on an ordinary
    // file.
    c.arrange();
    std::string message;
    EXPECT_EQ(ExitCode([&] {
                // ExitCode hands back the code alone, so the message is taken on the way and the
                // exception thrown on.
                try {
                  scores::SaveHighScores();
                } catch (const pc::ProcessEnd& end) {
                  message = end.message;
                  throw;
                }
              }),
              c.code);
    EXPECT_NE(message.find("SCORES.DAT"), std::string::npos) << message;
    EXPECT_EQ(dir.Read("SCORES.DAT"), previous);
    EXPECT_FALSE(dir.Exists("SCORES.NEW"));
  }
}

TEST_F(ScoresTest, TheTableShowsEachEntryInItsRowAndGoesBackToTheMenu) {
  WritePicture("MMENU.DAT", 3);
  dir.Write("SCORES.DAT", Lines({"ANNA", "42 ", "CITY", "BO", "-7", "FOREST"}) +
                              Lines({"", "0", ""}) + "CY\n99999\nCAVE\n");
  Type("x");
  scores::ShowHighScores();
  ASSERT_EQ(screens_at_waits.size(), 1u);
  // Entry i stands at y = 10i, and its score is drawn from the text: "42 " and 99999 appear as
  // written although their numbers are 0 and -31073. The third entry shows just its 0, and entries
  // the file lacks show nothing.
  EXPECT_EQ(screens_at_waits[0], Drawn({{10, 10, "ANNA", 14}, {130, 10, "42 ", 14}, {220, 10, "CITY", 14},
                                    {10, 20, "BO", 14}, {130, 20, "-7", 14}, {220, 20, "FOREST", 14},
                                    {130, 30, "0", 14},
                                    {10, 40, "CY", 14}, {130, 40, "99999", 14}, {220, 40, "CAVE", 14}}));
  EXPECT_EQ(HighScoreTable[1].score, -7);  // showing reloads the table
  EXPECT_EQ(HighScoreTable[3].score, int16_t(99999 - 131072));
  EXPECT_TRUE(ShowsPicture(CopyScreen(), 3));
}

TEST_F(ScoresTest, AnEmptyTableDrawsNothingAndStillWaits) {
  WritePicture("MMENU.DAT", 3);
  // An empty file is a valid table, unlike a missing one. Its score texts are empty rather than
  // "0", so not even zeros are drawn.
  dir.Write("SCORES.DAT", "");
  Type("x");
  scores::ShowHighScores();
  ASSERT_EQ(screens_at_waits.size(), 1u);
  EXPECT_EQ(screens_at_waits[0], Screen(65536, 0));
  for (const auto& entry : HighScoreTable) {
    EXPECT_TRUE(entry.name.Empty());
    EXPECT_EQ(entry.score, 0);
  }
}

}  // namespace
}  // namespace scores_test
