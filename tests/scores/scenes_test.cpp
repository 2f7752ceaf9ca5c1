#include <string>

#include "scores/scenes.h"
#include "scores_fixture.h"

namespace scores_test {
namespace {

using scores::CurrentScene;
using scores::SceneList;

class SceneMenu : public ScoresTest {
 protected:
  void Prepare() override {
    ScoresTest::Prepare();
    WritePicture("MMENU.DAT", 5);
    dir.Write("SCENES.DAT", "CITY\r\nCITY.PCX\r\nFOREST\r\nFOREST.PCX\r\nLONGSCENENAME\r\nABCDEFGHIJKLMN\r\n");
    CurrentScene.displayName.Assign("CITY");
    CurrentScene.pictureFile.Assign("CITY.PCX");
  }
  // The cursor's four pixels in colour 10 at the y of each key wait, and nowhere else.
  static int CursorY(const Screen& screen) {
    int found = -1;
    for (int y = 1; y < 200; ++y) {
      const bool lit = screen[std::size_t(y * 320 + 5)] == 10;
      if (lit && screen[std::size_t(y * 320 + 4)] == 10 && screen[std::size_t((y - 1) * 320 + 4)] == 10 &&
          screen[std::size_t((y - 1) * 320 + 5)] == 10) {
        found = y;
      }
    }
    return found;
  }
  std::vector<int> CursorRows() const {
    std::vector<int> rows;
    for (const Screen& wait : screens_at_waits) rows.push_back(CursorY(wait));
    return rows;
  }
};

TEST_F(SceneMenu, TheListKeepsEachFieldsCapacityAndLineUp) {
  scores::ReadSceneList();
  EXPECT_EQ(SceneList[0].displayName.View(), "CITY");
  EXPECT_EQ(SceneList[1].pictureFile.View(), "FOREST.PCX");
  EXPECT_EQ(SceneList[2].displayName.View(), "LONGSCEN");
  EXPECT_EQ(SceneList[2].pictureFile.View(), "ABCDEFGHIJKL");
  for (int i = 3; i < scores::SceneCount; ++i) {
    EXPECT_TRUE(SceneList[std::size_t(i)].displayName.Empty());
    EXPECT_TRUE(SceneList[std::size_t(i)].pictureFile.Empty());
  }
  // Read anew every time: a changed file shows at the next visit.
  dir.Write("SCENES.DAT", "CAVE\nCAVE.PCX\n");
  scores::ReadSceneList();
  EXPECT_EQ(SceneList[0].displayName.View(), "CAVE");
  EXPECT_TRUE(SceneList[1].displayName.Empty());
}

TEST_F(SceneMenu, EnterAtOncePicksTheFirstSceneAndTheMenuPictureComesBack) {
  dir.Write("SCENES.DAT", "HARBOUR\r\nHARBOUR.PCX\r\n");
  scores::ReadSceneList();
  Type("\r");
  scores::RunSceneMenu();
  EXPECT_EQ(CurrentScene.displayName.View(), "HARBOUR");
  EXPECT_EQ(CurrentScene.pictureFile.View(), "HARBOUR.PCX");
  EXPECT_TRUE(ShowsPicture(CopyScreen(), 5));
  // The names in colour 14 at (10, 10i - 9) and the cursor to the left of scene 1.
  Screen expected = Drawn({{10, 1, "HARBOUR", 14}});
  for (int p : {4 * 320 + 4, 4 * 320 + 5, 5 * 320 + 4, 5 * 320 + 5}) expected[std::size_t(p)] = 10;
  ASSERT_EQ(screens_at_waits.size(), 1u);
  EXPECT_EQ(screens_at_waits[0], expected);
}

TEST_F(SceneMenu, TheCursorMovesInStepsOfTenAndStopsAtBothEnds) {
  scores::ReadSceneList();
  TypeExtended(ScanUp);  // at the top: stays, its 0 changes nothing either
  Type("P");             // the letter moves like the down arrow
  TypeExtended(ScanDown);
  Type("H");
  Type("x");
  Type("\r");
  scores::RunSceneMenu();
  EXPECT_EQ(CursorRows(), (std::vector<int>{5, 5, 15, 25, 15, 15}));
  EXPECT_EQ(CurrentScene.displayName.View(), "FOREST");

  StartCaseAfresh();
  scores::ReadSceneList();
  for (int i = 0; i < 20; ++i) Type("P");
  Type("\r");
  scores::RunSceneMenu();
  const std::vector<int> rows = CursorRows();
  ASSERT_GE(rows.size(), 18u);
  EXPECT_EQ(rows.back(), 175);
  EXPECT_EQ(rows[17], 175);
  // Scene 18 is not in the file: its empty texts are taken as they are.
  EXPECT_TRUE(CurrentScene.displayName.Empty());
  EXPECT_TRUE(CurrentScene.pictureFile.Empty());
}

TEST_F(SceneMenu, AMissingListStopsWithTheFileError) {
  std::filesystem::remove(dir.path() / "SCENES.DAT");
  EXPECT_EQ(ExitCode(scores::ReadSceneList), 2);
}

}  // namespace
}  // namespace scores_test
