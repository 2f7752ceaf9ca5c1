/*
 * Runs the game-over screen on a prepared total, scene and score table, then compares the table,
 * the saved file and the screens captured at each wait for a key. The keys are queued in the order
 * the game takes them: q leaves the result, and a name ended by a carriage return follows only
 * when the total beats an entry. The table and play state are globals, so each test sets them
 * before RunGameOver.
 */
#include <string>

#include "play/play_state.h"
#include "scores/game_over.h"
#include "scores/high_scores.h"
#include "scores/scenes.h"
#include "scores_fixture.h"

namespace scores_test {
namespace {

using scores::HighScoreTable;

class GameOver : public ScoresTest {
 protected:
  void Prepare() override {
    ScoresTest::Prepare();
    // The screen test rebuilds this background with PicturePixels(9).
    WritePicture("QT.DAT", 9);
    scores::CurrentScene.displayName.Assign("FOREST");
    scores::CurrentScene.pictureFile.Assign("FOREST.PCX");
  }
  void SetScores(const std::vector<int16_t>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      HighScoreTable[i].name.Assign("OLD" + std::to_string(i + 1));
      HighScoreTable[i].score = values[i];
      HighScoreTable[i].scoreText.Assign(std::to_string(values[i]));
      HighScoreTable[i].sceneName.Assign("CITY");
    }
  }
  static std::vector<int16_t> Scores() {
    std::vector<int16_t> values;
    for (const auto& entry : HighScoreTable) values.push_back(entry.score);
    return values;
  }
  // Fills the list up with zeros to the table's full length, so that it sets every entry and can
  // be compared with Scores().
  static std::vector<int16_t> Padded(std::vector<int16_t> values) {
    values.resize(scores::HighScoreCount, 0);
    return values;
  }
};

TEST_F(GameOver, TheFirstBeatenEntryTakesTheResultInItsPlace) {
  struct Case {
    std::vector<int16_t> table;
    int16_t total;
    int replaced;  // entry number, 0 for none
  };
  // The total overwrites the first entry strictly below it and nothing moves down: 450 against
  // 500, 400, 300 gives 500, 450, 300, and the 400 is lost. In the fifth case -50 passes 100, 0
  // and -20 and replaces -100.
  const std::vector<Case> cases = {
      {{500, 400, 300}, 450, 2},
      {{500, 400, 300}, 500, 2},  // equal to entry 1 does not displace it
      {{500, 400, 300, 200, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 9, 8, 7, 6}, 5, 0},
      {{}, 0, 0},  // a total of 0 against empty entries
      {{100, 0, -20, -100}, -50, 4},
      {{100, 50}, -1, 0},  // a negative total does not beat the empty entries' 0
  };
  for (const Case& c : cases) {
    StartCaseAfresh();
    SetScores(Padded(c.table));
    play::State.totalScore = c.total;
    Type("q");
    if (c.replaced != 0) Type("NEW ONE\r");
    scores::RunGameOver();
    SCOPED_TRACE(testing::Message() << "total " << c.total);

    std::vector<int16_t> expected = Padded(c.table);
    if (c.replaced != 0) expected[std::size_t(c.replaced - 1)] = c.total;
    EXPECT_EQ(Scores(), expected);
    if (c.replaced != 0) {
      const auto& entry = HighScoreTable[std::size_t(c.replaced - 1)];
      EXPECT_EQ(entry.name.View(), "NEW ONE");
      EXPECT_EQ(entry.scoreText.View(), std::to_string(c.total));
      EXPECT_EQ(entry.sceneName.View(), "FOREST");
    }
    // Keys left over would mean that the game asked for fewer than the case calls for, such as a
    // name never requested.
    EXPECT_TRUE(typist.pending.empty());
    // The table is saved after every game, changed or not.
    ASSERT_TRUE(dir.Exists("SCORES.DAT"));
    EXPECT_NE(dir.Read("SCORES.DAT").find(std::to_string(expected[0]) + "\r\n"), std::string::npos);
  }
}

TEST_F(GameOver, TheResultLandsOnTheScreenByTheWrapAndOnlyQGoesOn) {
  play::State.totalScore = -1234;
  Type("Q");
  Type("\r");
  // An extended key arrives as 0 and then its scan code, and 113 is also the character code of q.
  // The second code must not be taken for a typed q.
  TypeExtended(113);  // Alt+F10: its second code is q's
  SetScores(Padded({30000}));
  scores::RunGameOver();
  ASSERT_EQ(screens_at_waits.size(), 3u);
  // Covers a whole 64K segment, so anything drawn past the end of the picture shows up as well.
  Screen expected(65536, 0);
  const Screen texts = Drawn({{134, 24, "-1234", 145}, {104, 42, "FOREST", 145}});
  std::vector<uint8_t> picture = PicturePixels(9);
  std::copy(picture.begin(), picture.end(), expected.begin());
  // Zero pixels of the text layer let the picture show through.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] != 0) expected[i] = texts[i];
  }
  // The refused keys must leave the screen unchanged, so all the waits see the same picture.
  for (const Screen& wait : screens_at_waits) EXPECT_EQ(wait, expected);
}

TEST_F(GameOver, TheNameIsAskedBelowThePromptAndKeepsFifteenCharacters) {
  // 200 beats 100, which makes the game ask for a name.
  SetScores(Padded({100}));
  play::State.totalScore = 200;
  Type("q");
  Type("ABCDEFGHIJKLMNOPQRST\r");
  scores::RunGameOver();
  EXPECT_EQ(scores::PlayerName.View(), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(HighScoreTable[0].name.View(), "ABCDEFGHIJKLMNO");

  // At the first key of the name: the prompt alone on a cleared screen. At the second: the
  // first letter echoed in colour 4 in the cell at (80, 40).
  ASSERT_GE(screens_at_waits.size(), 3u);
  const Screen prompt = Drawn({{20, 20, "YOU MADE IT TO THE HALL OF FAME!", 14}, {70, 30, "ENTER YOUR NAME:", 14}});
  // Wait 0 was for the q on the result screen, so the name's waits begin at 1.
  EXPECT_EQ(screens_at_waits[1], prompt);
  const Screen echoed = Drawn({{20, 20, "YOU MADE IT TO THE HALL OF FAME!", 14},
                               {70, 30, "ENTER YOUR NAME:", 14}, {72, 40, "A", 4}});
  EXPECT_EQ(screens_at_waits[2], echoed);
}

}  // namespace
}  // namespace scores_test
