#include <vector>

#include "play_fixture.h"

namespace play_test {
namespace {

using play::ColourEmpty;
using play::ColourFood;
using play::ColourWorm;

// The worm's pixels apart from the head's own, which is lit only in the frame after the
// head arrives there.
int BodyPixels() {
  int count = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      count += video::GetPixel(uint16_t(x), uint16_t(y)) == ColourWorm &&
               !(x == play::State.headX && y == play::State.headY);
    }
  }
  return count;
}

struct TailCase {
  int16_t direction;
  int aheadX, aheadY;
  uint8_t ahead;
  int firstX, firstY;
  uint8_t first;
  int secondX, secondY;
  uint8_t second;
  int16_t wantDirection;
  int wantX, wantY;
};

// The tail at (100, 100), far from the head: each row of the tail's rule, with a lit pixel
// that is not the worm's colour (Wall) where a pixel must not count as the trail.
TEST_F(PlayTest, TheTailFollowsTheRuleTable) {
  const std::vector<TailCase> cases = {
      // Up: looks left, then right.
      {1, 100, 99, Wall, 99, 100, ColourWorm, 101, 100, ColourWorm, 1, 100, 99},
      {1, 100, 99, 0, 99, 100, ColourWorm, 101, 100, ColourWorm, 4, 99, 100},
      {1, 100, 99, 0, 99, 100, Wall, 101, 100, ColourWorm, 2, 101, 100},
      {1, 100, 99, 0, 99, 100, Wall, 101, 100, Wall, 1, 100, 99},
      // Right: looks up, then down.
      {2, 101, 100, ColourWorm, 100, 99, ColourWorm, 100, 101, ColourWorm, 2, 101, 100},
      {2, 101, 100, 0, 100, 99, ColourWorm, 100, 101, ColourWorm, 1, 100, 99},
      {2, 101, 100, 0, 100, 99, 0, 100, 101, ColourWorm, 3, 100, 101},
      {2, 101, 100, 0, 100, 99, ColourFood, 100, 101, 0, 2, 101, 100},
      // Down: looks left, then right.
      {3, 100, 101, ColourFood, 99, 100, ColourWorm, 101, 100, 0, 3, 100, 101},
      {3, 100, 101, 0, 99, 100, ColourWorm, 101, 100, ColourWorm, 4, 99, 100},
      {3, 100, 101, 0, 99, 100, 0, 101, 100, ColourWorm, 2, 101, 100},
      {3, 100, 101, 0, 99, 100, 0, 101, 100, 0, 3, 100, 101},
      // Left: looks up, then down.
      {4, 99, 100, 1, 100, 99, ColourWorm, 100, 101, 0, 4, 99, 100},
      {4, 99, 100, 0, 100, 99, ColourWorm, 100, 101, ColourWorm, 1, 100, 99},
      {4, 99, 100, 0, 100, 99, Wall, 100, 101, ColourWorm, 3, 100, 101},
      {4, 99, 100, 0, 100, 99, Wall, 100, 101, Wall, 4, 99, 100},
  };
  for (const TailCase& c : cases) {
    StartCaseAfresh();
    S() = {};
    S().headX = 200, S().headY = 150, S().headDirection = 2;
    S().tailX = 100, S().tailY = 100, S().tailDirection = c.direction;
    Set(100, 100, ColourWorm);
    Set(c.aheadX, c.aheadY, c.ahead);
    Set(c.firstX, c.firstY, c.first);
    Set(c.secondX, c.secondY, c.second);
    play::StepWorm();
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " ahead " << int(c.ahead)
                                    << " sides " << int(c.first) << "," << int(c.second));
    EXPECT_EQ(S().tailDirection, c.wantDirection);
    EXPECT_EQ(S().tailX, c.wantX);
    EXPECT_EQ(S().tailY, c.wantY);
    EXPECT_EQ(S().oldTailX, 100);
    EXPECT_EQ(S().oldTailY, 100);
    EXPECT_EQ(At(100, 100), ColourEmpty);
    EXPECT_EQ(S().dead, 0);
  }
}

TEST_F(PlayTest, TheFirstTailStepTurnsOntoTheLineOrLeavesIt) {
  StartGame();
  Frame();
  EXPECT_EQ(S().tailDirection, 2);
  EXPECT_EQ(S().tailX, 6);
  EXPECT_EQ(S().tailY, 85);
  EXPECT_EQ(S().headX, 16);
  EXPECT_EQ(At(5, 85), ColourEmpty);

  StartCaseAfresh();
  StartGame();
  Set(5, 86, Wall);  // a lit pixel of the scene below the tail: it goes down into it
  Frame();
  EXPECT_EQ(S().tailDirection, 3);
  EXPECT_EQ(S().tailX, 5);
  EXPECT_EQ(S().tailY, 86);
}

TEST_F(PlayTest, TheWormKeepsItsLengthThroughTurnsAndMeals) {
  StartGame();
  // Steering as a player would: around a rectangle twice, with food dots met on the way.
  const std::vector<std::pair<int, uint8_t>> turns = {{60, ScanUp}, {40, ScanLeft}, {30, ScanDown},
                                                      {70, ScanRight}, {120, ScanUp}, {20, ScanLeft}};
  for (const auto& [frames, arrow] : turns) {
    for (int i = 0; i < frames; ++i) {
      Frame();
      ASSERT_EQ(S().dead, 0);
      ASSERT_EQ(BodyPixels(), 10);
    }
    PressArrow(arrow);
  }
  for (int i = 0; i < 3; ++i) Frame();
  // A dot three pixels ahead, to be sure of a meal.
  const int16_t steps[5][2] = {{0, 0}, {0, -3}, {3, 0}, {0, 3}, {-3, 0}};
  const int16_t x = int16_t(S().headX + steps[S().headDirection][0]);
  const int16_t y = int16_t(S().headY + steps[S().headDirection][1]);
  S().foodX = x, S().foodY = y, S().foodPresent = 1;
  Set(x, y, ColourFood);
  for (int i = 0; i < 6; ++i) {
    Frame();
    ASSERT_EQ(BodyPixels(), 10);
  }
  EXPECT_GT(S().totalScore, 0);
  EXPECT_EQ(S().dead, 0);
}

TEST_F(PlayTest, AStraightGameDiesAtTheRightBorder) {
  StartGame(25);
  int frames = 0;
  while (S().dead != 1 && frames < 1000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 304);
  EXPECT_EQ(S().headX, 318);
  EXPECT_EQ(S().headY, 85);
  EXPECT_EQ(pc::clock::NowMs(), 304u * 25);  // the last frame pauses too
}

TEST_F(PlayTest, SomethingLitAheadKillsInTheFirstFrame) {
  for (uint8_t colour : {uint8_t(1), play::ColourBorder, ColourWorm, uint8_t(255)}) {
    StartCaseAfresh();
    StartGame(25);
    Set(16, 85, colour);
    Frame();
    EXPECT_EQ(S().dead, 1) << int(colour);
    EXPECT_EQ(S().headX, 15);
    EXPECT_EQ(pc::clock::NowMs(), 25u);
  }
}

TEST_F(PlayTest, AnArrowSteersOneFrameAfterItsZeroAndLettersSteerToo) {
  StartGame();
  PressArrow(ScanUp);
  Frame();
  EXPECT_EQ(S().lastKey, 0);
  EXPECT_EQ(S().headDirection, 2);
  Frame();
  EXPECT_EQ(S().lastKey, 72);
  EXPECT_EQ(S().headDirection, 1);

  // Keys typed together are taken one per frame; a key that steers nowhere uses up the read.
  PressKey('x');
  PressKey('M');  // 77, as the right arrow's code
  Frame();
  EXPECT_EQ(S().lastKey, 'x');
  EXPECT_EQ(S().headDirection, 1);
  Frame();
  EXPECT_EQ(S().headDirection, 2);
  const std::vector<std::pair<char, int16_t>> letters = {{'P', 3}, {'K', 4}, {'H', 1}};
  for (const auto& [letter, direction] : letters) {
    for (int i = 0; i < 5; ++i) Frame();
    PressKey(uint8_t(letter));
    Frame();
    EXPECT_EQ(S().headDirection, direction) << letter;
  }
  EXPECT_EQ(S().dead, 0);
}

TEST_F(PlayTest, AReverseKeyKillsAtOnce) {
  const std::vector<std::pair<uint8_t, int16_t>> reverses = {{'K', 2}, {'M', 4}, {'H', 3}, {'P', 1}};
  for (const auto& [key, direction] : reverses) {
    StartCaseAfresh();
    S() = {};
    S().headX = 150, S().headY = 100, S().headDirection = direction;
    S().tailX = 100, S().tailY = 20, S().tailDirection = 2;
    PressKey(key);
    play::StepWorm();
    EXPECT_EQ(S().dead, 1) << key;
    EXPECT_EQ(S().headDirection, direction);
  }
}

class Steering : public PlayTest {
 protected:
  // The head at (150, 100) going right in the open; after its step it stands at (151, 100).
  void Prepare() override {
    PlayTest::Prepare();
    S().headX = 150, S().headY = 100, S().headDirection = 2;
    S().tailX = 50, S().tailY = 20, S().tailDirection = 2;
    S().frameDelay = 10;
  }
  static void Dot(int x, int y) {
    S().foodX = int16_t(x), S().foodY = int16_t(y), S().foodPresent = 1;
    Set(x, y, ColourFood);
  }
};

TEST_F(Steering, AFreeTurnIsTakenAndARefusedOneGoesStraightOn) {
  PressKey('H');
  play::StepWorm();
  EXPECT_EQ(S().headDirection, 1);

  StartCaseAfresh();
  Set(152, 100, Wall);  // lit straight ahead of the head's new place
  PressKey('H');
  play::StepWorm();
  EXPECT_EQ(S().headDirection, 2);
  EXPECT_EQ(S().dead, 0);
  play::StepWorm();
  EXPECT_EQ(S().dead, 1);
  EXPECT_EQ(S().headX, 151);

  StartCaseAfresh();
  Dot(152, 100);  // food straight ahead refuses the turn too, and is eaten next frame
  PressKey('P');
  play::StepWorm();
  EXPECT_EQ(S().headDirection, 2);
  play::StepWorm();
  EXPECT_EQ(S().headX, 152);
  EXPECT_GE(S().totalScore, 200);
}

TEST_F(Steering, TheLookAheadEatsTheDotAndDiesOnWhatIsLit) {
  // Food in the key's direction is eaten by the key, its pixel cleared, turn or not.
  Dot(151, 99);
  Set(152, 100, Wall);
  PressKey('H');
  play::StepWorm();
  EXPECT_EQ(At(151, 99), ColourEmpty);
  EXPECT_EQ(S().foodPresent, 0);
  EXPECT_GE(S().totalScore, 200);
  EXPECT_LE(S().totalScore, 699);
  EXPECT_EQ(S().headDirection, 2);  // refused by the wall straight ahead
  EXPECT_EQ(S().dead, 0);

  // A key for the way the worm goes eats the dot ahead at once...
  StartCaseAfresh();
  Dot(152, 100);
  PressKey('M');
  play::StepWorm();
  EXPECT_EQ(At(152, 100), ColourEmpty);
  EXPECT_GE(S().totalScore, 200);
  EXPECT_EQ(S().dead, 0);

  // ...and dies one frame early on a wall there, the head where it stands.
  StartCaseAfresh();
  Set(152, 100, Wall);
  PressKey('M');
  play::StepWorm();
  EXPECT_EQ(S().dead, 1);
  EXPECT_EQ(S().headX, 151);

  // A wall in the key's direction kills whether or not the turn could be taken.
  StartCaseAfresh();
  Set(151, 101, Wall);
  PressKey('P');
  play::StepWorm();
  EXPECT_EQ(S().dead, 1);
}

TEST_F(Steering, SceneFoodInTheKeysDirectionIsLeftForTheHead) {
  Dot(30, 30);
  Set(151, 99, ColourFood);  // food of the scene itself, not the placed dot
  PressKey('H');
  play::StepWorm();
  EXPECT_EQ(S().dead, 0);
  EXPECT_EQ(S().totalScore, 0);
  EXPECT_EQ(S().headDirection, 1);
  EXPECT_EQ(At(30, 30), ColourFood);
  EXPECT_EQ(S().foodPresent, 1);

  // The head's own step eats it: going up, it lights that pixel and the dot stays.
  play::StepWorm();
  EXPECT_GE(S().totalScore, 200);
  EXPECT_EQ(At(151, 99), ColourWorm);
  EXPECT_EQ(At(30, 30), ColourFood);
  EXPECT_EQ(S().foodPresent, 0);
  EXPECT_EQ(S().headY, 99);
}

TEST_F(Steering, HeadMealsScoreAndLightTheirPixel) {
  // The placed dot ahead: 200 plus one draw out of 500, and the dot becomes the worm.
  Dot(152, 100);
  play::StepWorm();  // to (151, 100)
  runtime::SetRandomSeed(77);
  const int expected = 200 + runtime::RandomBelow(500);
  runtime::SetRandomSeed(77);
  play::StepWorm();
  EXPECT_EQ(S().totalScore, expected);
  EXPECT_EQ(S().foodPresent, 0);
  EXPECT_EQ(S().headX, 152);
  EXPECT_EQ(At(152, 100), ColourWorm);

  // Scene food met going right lights the last placed dot instead of itself.
  StartCaseAfresh();
  Dot(40, 40);
  Set(151, 100, ColourFood);
  play::StepWorm();
  EXPECT_EQ(At(40, 40), ColourWorm);
  EXPECT_EQ(At(151, 100), ColourFood);
  EXPECT_EQ(S().headX, 151);
  EXPECT_EQ(S().foodPresent, 0);

  // A dot placed on the head's own (unlit) pixel is covered, and still counts as present.
  StartCaseAfresh();
  Dot(150, 100);
  play::StepWorm();
  EXPECT_EQ(At(150, 100), ColourWorm);
  EXPECT_EQ(S().foodPresent, 1);
  EXPECT_EQ(S().totalScore, 0);
}

TEST_F(Steering, TheScoreStopsAtItsTop) {
  S().totalScore = 32700;
  Dot(151, 100);
  play::StepWorm();
  EXPECT_EQ(S().totalScore, 32767);
  Dot(152, 100);
  play::StepWorm();
  EXPECT_EQ(S().totalScore, 32767);
}

TEST_F(PlayTest, TheHeadMayTakeThePixelTheTailJustLeft) {
  // A closed ring: the head at (100, 101) going up into the tail at (100, 100).
  const std::vector<std::pair<int, int>> ring = {{100, 100}, {101, 100}, {102, 100}, {102, 101},
                                                 {102, 102}, {101, 102}, {100, 102}};
  for (const auto& [x, y] : ring) Set(x, y, ColourWorm);
  S().tailX = 100, S().tailY = 100, S().tailDirection = 2;
  S().headX = 100, S().headY = 101, S().headDirection = 1;
  play::StepWorm();
  EXPECT_EQ(S().dead, 0);
  EXPECT_EQ(S().headY, 100);
  EXPECT_EQ(S().tailX, 101);
}

}  // namespace
}  // namespace play_test
