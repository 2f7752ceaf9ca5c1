#include <set>
#include <utility>

#include "play_fixture.h"

namespace play_test {
namespace {

using play::ColourBorder;
using play::ColourEmpty;
using play::ColourFood;
using play::ColourWorm;

TEST_F(PlayTest, ResetGivesTheStartingStateAndKeepsTheDelay) {
  S().frameDelay = 40;
  S().headX = 200;
  S().dead = 1;
  S().totalScore = 900;
  S().foodPresent = 1;
  S().frameCount = 123;
  S().startGame = 1;
  S().tailDirection = 1;
  play::ResetPlayState();
  EXPECT_EQ(S().headX, 15);
  EXPECT_EQ(S().headY, 85);
  EXPECT_EQ(S().tailX, 5);
  EXPECT_EQ(S().tailY, 85);
  EXPECT_EQ(S().headDirection, 2);
  EXPECT_EQ(S().tailDirection, 3);
  EXPECT_EQ(S().dead, 0);
  EXPECT_EQ(S().totalScore, 0);
  EXPECT_EQ(S().foodPresent, 0);
  EXPECT_EQ(S().frameCount, 0);
  EXPECT_EQ(S().startGame, 0);
  EXPECT_EQ(S().frameDelay, 40);
}

TEST_F(PlayTest, TheFieldIsTheBorderAndElevenWormPixels) {
  for (int x = 0; x < 320; ++x) Set(x, 0, 7), Set(x, 199, 7);
  Set(100, 100, 7);
  StartGame();
  for (int x = 0; x < 320; ++x) {
    EXPECT_EQ(At(x, 0), ColourBorder) << x;
    EXPECT_EQ(At(x, 199), ColourBorder) << x;
  }
  for (int y = 0; y < 200; ++y) {
    EXPECT_EQ(At(0, y), ColourBorder) << y;
    EXPECT_EQ(At(319, y), ColourBorder) << y;
  }
  EXPECT_EQ(At(100, 100), 7);  // the scene stays as it was
  EXPECT_EQ(At(4, 85), ColourEmpty);
  for (int x = 5; x <= 15; ++x) EXPECT_EQ(At(x, 85), ColourWorm) << x;
  EXPECT_EQ(At(16, 85), ColourEmpty);
  EXPECT_EQ(WormPixels(), 11);
}

// A seed whose first draw out of 10 is 9, so the next PlaceFood places a dot.
uint32_t SeedThatPlaces() {
  for (uint32_t seed = 1;; ++seed) {
    runtime::SetRandomSeed(seed);
    if (runtime::RandomBelow(10) == 9) return seed;
  }
}

TEST_F(PlayTest, FoodDrawsOneInTenThenXBeforeYUntilAFreePixel) {
  StartGame();
  const uint32_t seed = SeedThatPlaces();
  runtime::SetRandomSeed(seed);
  runtime::RandomBelow(10);
  const int x1 = 4 + runtime::RandomBelow(310), y1 = 4 + runtime::RandomBelow(190);
  const int x2 = 4 + runtime::RandomBelow(310), y2 = 4 + runtime::RandomBelow(190);
  ASSERT_NE(std::pair(x1, y1), std::pair(x2, y2));
  const uint32_t after = runtime::RandomSeed();
  Set(x1, y1, 1);  // the first try is taken: anything not 0 is

  runtime::SetRandomSeed(seed);
  play::PlaceFood();
  EXPECT_EQ(S().foodX, x2);
  EXPECT_EQ(S().foodY, y2);
  EXPECT_EQ(S().foodPresent, 1);
  EXPECT_EQ(At(x2, y2), ColourFood);
  EXPECT_EQ(At(x1, y1), 1);
  EXPECT_EQ(runtime::RandomSeed(), after);  // no draw beyond these five

  // With a dot on the field nothing is drawn at all.
  play::PlaceFood();
  EXPECT_EQ(runtime::RandomSeed(), after);
}

TEST_F(PlayTest, FoodLandsOnlyOnFreePixelsOfItsArea) {
  StartGame();
  // Walls of every colour over most of the area, with a scattering of holes.
  std::set<std::pair<int, int>> holes;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (At(x, y) != ColourEmpty) continue;
      if ((x * 7 + y * 13) % 23 == 0) {
        holes.insert({x, y});
      } else {
        Set(x, y, uint8_t(1 + (x + y) % 255));
      }
    }
  }
  for (int i = 0; i < 300; ++i) {
    S().foodPresent = 0;
    runtime::SetRandomSeed(SeedThatPlaces());
    play::PlaceFood();
    ASSERT_EQ(S().foodPresent, 1);
    ASSERT_TRUE(holes.contains({S().foodX, S().foodY})) << S().foodX << "," << S().foodY;
    ASSERT_GE(S().foodX, 4);
    ASSERT_LE(S().foodX, 313);
    ASSERT_GE(S().foodY, 4);
    ASSERT_LE(S().foodY, 193);
    Set(S().foodX, S().foodY, ColourEmpty);
  }
}

TEST_F(PlayTest, AFullFieldGetsNoFoodAndOneFreePixelIsFound) {
  StartGame();
  for (int y = 4; y <= 193; ++y) {
    for (int x = 4; x <= 313; ++x) Set(x, y, Wall);
  }
  runtime::SetRandomSeed(SeedThatPlaces());
  play::PlaceFood();
  EXPECT_EQ(S().foodPresent, 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_NE(At(x, y), ColourFood);
  }

  // Free pixels outside the area do not count; the last one inside does.
  Set(2, 2, ColourEmpty);
  Set(250, 193, ColourEmpty);
  runtime::SetRandomSeed(SeedThatPlaces());
  play::PlaceFood();
  EXPECT_EQ(S().foodPresent, 1);
  EXPECT_EQ(S().foodX, 250);
  EXPECT_EQ(S().foodY, 193);
  EXPECT_EQ(At(250, 193), ColourFood);
  EXPECT_EQ(At(2, 2), ColourEmpty);
}

TEST_F(PlayTest, EveryFiftyThousandFramesTheDelayShortensForThatFramesPause) {
  StartGame(30);
  S().frameCount = 49998;
  uint64_t before = pc::clock::NowMs();
  Frame();
  EXPECT_EQ(pc::clock::NowMs() - before, 30u);
  EXPECT_EQ(S().frameCount, 49999);

  before = pc::clock::NowMs();
  Frame();
  EXPECT_EQ(S().frameDelay, 20);
  EXPECT_EQ(S().frameCount, 0);
  EXPECT_EQ(pc::clock::NowMs() - before, 20u);
}

TEST_F(PlayTest, ADelayOfZeroOrLessIsNoPause) {
  for (int16_t delay : {int16_t(0), int16_t(-5), int16_t(-32768)}) {
    StartGame(delay);
    const uint64_t before = pc::clock::NowMs();
    Frame();
    EXPECT_EQ(pc::clock::NowMs(), before) << delay;
  }
  // Shortening from the bottom of the type stays there instead of wrapping to a long wait.
  S().frameDelay = -32765;
  S().frameCount = 49999;
  play::CountFrame();
  EXPECT_EQ(S().frameDelay, -32768);
}

}  // namespace
}  // namespace play_test
