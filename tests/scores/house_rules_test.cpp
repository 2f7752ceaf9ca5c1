/*
 * Tests the optional push-down, last-scene and capital-q rules by playing scripted keys through
 * the game-over screen and the scene menu. Push-down inserts a result and moves the lower entries
 * down, last-scene limits how far the menu cursor goes, and capital-q accepts one more key for
 * leaving. The rules sit in the global scores::Rules. Each case therefore calls SetUp again and
 * sets its rule after that, before the screen runs.
 */
#include <string>
#include <vector>

#include "play/play_state.h"
#include "scores/game_over.h"
#include "scores/high_scores.h"
#include "scores/house_rules.h"
#include "scores/scenes.h"
#include "scores_fixture.h"

namespace scores_test {
namespace {

using scores::HighScoreTable;

class HouseRules : public ScoresTest {
 protected:
  // The loops below call this by hand for every case, so it has to work more than once within a
  // test.
  void SetUp() override {
    ScoresTest::SetUp();
    WritePicture("QT.DAT", 9);
    WritePicture("MMENU.DAT", 5);
    scores::CurrentScene.displayName.Assign("FOREST");
  }
  // 1800, 1700, ... 100, each entry named after its score.
  static void FillTable() {
    for (std::size_t i = 0; i < HighScoreTable.size(); ++i) {
      const int16_t score = int16_t((18 - int(i)) * 100);
      HighScoreTable[i].name.Assign("P" + std::to_string(score));
      HighScoreTable[i].score = score;
      HighScoreTable[i].scoreText.Assign(std::to_string(score));
      HighScoreTable[i].sceneName.Assign("CITY");
    }
  }
  static std::vector<int16_t> Scores() {
    std::vector<int16_t> values;
    for (const auto& entry : HighScoreTable) values.push_back(entry.score);
    return values;
  }
};

TEST_F(HouseRules, NamesAreReadAndWrittenInOneOrder) {
  scores::HouseRules rules;
  EXPECT_EQ(scores::HouseRuleNames(rules), "");
  EXPECT_TRUE(scores::SetHouseRule(rules, "capital-q"));
  EXPECT_TRUE(scores::SetHouseRule(rules, "push-down"));
  // Names must match in case, and a refused name leaves the rules as they were, as the next list
  // shows.
  EXPECT_FALSE(scores::SetHouseRule(rules, "Push-Down"));
  EXPECT_FALSE(scores::SetHouseRule(rules, "status-line"));
  // The list has a fixed order: capital-q was set first but comes last.
  EXPECT_EQ(scores::HouseRuleNames(rules), "push-down,capital-q");
  EXPECT_TRUE(scores::SetHouseRule(rules, "last-scene"));
  EXPECT_EQ(scores::HouseRuleNames(rules), "push-down,last-scene,capital-q");
}

TEST_F(HouseRules, PushDownKeepsEveryResultButTheEighteenth) {
  struct Case {
    int16_t total;
    int place;  // 1 to 18, 0 for none
  };
  std::vector<Case> cases;
  // Each total lies 50 above the old entry at its place and 50 below the one before it. Place 1
  // gets 1850 against 1800, and place 18 gets 150, between 200 and 100.
  for (int place = 1; place <= 18; ++place) cases.push_back({int16_t((19 - place) * 100 + 50), place});
  cases.push_back({1800, 2});  // a tie with entry 1 goes below it
  cases.push_back({100, 0});   // a tie with the 18th beats nothing
  cases.push_back({150, 18});  // only the old 18th falls off
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "total " << c.total);
    SetUp();
    scores::Rules.pushDown = true;
    FillTable();
    std::vector<int16_t> expected = Scores();
    play::State.totalScore = c.total;
    Type("q");
    if (c.place != 0) {
      Type("NEW\r");
      // Inserting and then dropping the last value is the rule itself: the length stays 18 and the
      // order stays descending.
      expected.insert(expected.begin() + (c.place - 1), c.total);
      expected.pop_back();
    }
    scores::RunGameOver();
    EXPECT_EQ(Scores(), expected);
    if (c.place != 0) {
      EXPECT_EQ(HighScoreTable[std::size_t(c.place - 1)].name.View(), "NEW");
      EXPECT_EQ(HighScoreTable[std::size_t(c.place - 1)].sceneName.View(), "FOREST");
    }
    // Each moved entry keeps its own name and texts.
    for (const auto& entry : HighScoreTable) {
      // A name or text left behind during the move would no longer agree with the entry's score.
      if (entry.name.View() != "NEW") {
        EXPECT_EQ(entry.name.View(), "P" + std::to_string(entry.score));
        EXPECT_EQ(entry.scoreText.View(), std::to_string(entry.score));
      }
    }
    // The file stays 18 entries of three lines, as the game reads it back.
    const std::string file = dir.Read("SCORES.DAT");
    size_t lines = 0;
    // The search resumes two characters on, past the pair just found. 18 entries of three lines
    // make 54.
    for (size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 54u);
    scores::LoadHighScores();
    EXPECT_EQ(Scores(), expected);
  }
}

TEST_F(HouseRules, LastSceneStopsTheCursorAtTheLastSceneWithAPicture) {
  struct Case {
    int scenes;  // pairs in SCENES.DAT
    bool rule;
    int reached;  // the scene Enter picks after 20 downs
  };
  // Twenty downs are more than the 18 places, so the cursor ends at its limit. With one scene that
  // is 1 under the rule, and the empty place 18 without it.
  const std::vector<Case> cases = {
      {1, true, 1}, {17, true, 17}, {18, true, 18}, {1, false, 18}, {17, false, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scenes << " scenes, rule " << c.rule);
    SetUp();
    scores::Rules.lastScene = c.rule;
    std::string list;
    for (int i = 1; i <= c.scenes; ++i) list += "S" + std::to_string(i) + "\r\nS" + std::to_string(i) + ".PCX\r\n";
    dir.Write("SCENES.DAT", list);
    // The menu works from the list in memory, so the file is written and read before it runs.
    scores::ReadSceneList();
    for (int i = 0; i < 20; ++i) TypeExtended(ScanDown);
    Type("\r");
    scores::RunSceneMenu();
    // A place beyond the listed scenes has no picture file, so choosing it leaves the name empty.
    EXPECT_EQ(scores::CurrentScene.pictureFile.View(),
              c.reached > c.scenes ? std::string() : "S" + std::to_string(c.reached) + ".PCX");
  }
  // A scene without a picture file between two with one is passed, not a stop.
  SetUp();
  scores::Rules.lastScene = true;
  // B and D have an empty picture line. The limit is C: B is passed on the way, and D after it is
  // out of reach.
  dir.Write("SCENES.DAT", "A\r\nA.PCX\r\nB\r\n\r\nC\r\nC.PCX\r\nD\r\n\r\n");
  scores::ReadSceneList();
  for (int i = 0; i < 5; ++i) TypeExtended(ScanDown);
  Type("\r");
  scores::RunSceneMenu();
  EXPECT_EQ(scores::CurrentScene.pictureFile.View(), "C.PCX");
}

TEST_F(HouseRules, CapitalQLeavesGameOverOnlyUnderItsRule) {
  struct Case {
    bool rule;
    std::string key;  // Caps Lock turns the q key into Q, and Shift then back into q
    bool leaves;
  };
  const std::vector<Case> cases = {
      {false, "q", true}, {false, "Q", false}, {true, "Q", true}, {true, "q", true}, {true, "\r", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << c.rule << " key " << c.key);
    SetUp();
    scores::Rules.capitalQ = c.rule;
    // Removed so that its presence afterwards shows whether this run left the screen, since the
    // table is saved only then.
    std::filesystem::remove(dir.path() / "SCORES.DAT");
    FillTable();
    // 0 beats none of the entries, so no name is asked for and the single key decides the outcome.
    play::State.totalScore = 0;
    Type(c.key);
    // -1 means that RunGameOver returned normally; 254 is the end that comes when the game waits
    // and no scripted keys are left.
    EXPECT_EQ(ExitCode(scores::RunGameOver), c.leaves ? -1 : 254);
    EXPECT_EQ(dir.Exists("SCORES.DAT"), c.leaves);
  }
}

}  // namespace
}  // namespace scores_test
