/*
 * Pins the conversions between text and 32-bit integers, and the random numbers drawn from one
 * shared seed. Each draw moves the seed on, so setting it again replays the same series, and a
 * change in the number or order of draws changes what follows. The conversion tests need no
 * machine, while the random ones start from a fresh one.
 */
#include <array>
#include <set>
#include <utility>

#include "runtime_fixture.h"

namespace runtime_test {
namespace {

using runtime::TextToInteger;

// errorPosition counts characters from 1, and 0 means the whole text was a number; on an error the
// value is 0.
struct ConversionCase {
  std::string_view text;
  int32_t value;
  int errorPosition;
};

TEST(TextToInteger, AcceptsWholeNumbersAndPointsAtTheFirstBadCharacter) {
  // When the text ends before a digit comes, the position is one past its end: 2 for "$", 4 for
  // three blanks. Eight hexadecimal digits fill all 32 bits, so "$FFFFFFFF" is -1.
  const ConversionCase cases[] = {
      {"42", 42, 0},
      {"  42", 42, 0},
      {"\t7", 7, 0},
      {"42 ", 0, 3},  // a trailing blank is not part of a number
      {"+5", 5, 0},
      {"-7", -7, 0},
      {"007", 7, 0},
      {"$1F", 31, 0},
      {"$1f", 31, 0},
      {"-$10", -16, 0},
      {"$FFFFFFFF", -1, 0},
      {"40000", 40000, 0},
      {"2147483647", 2147483647, 0},
      {"-2147483648", INT32_MIN, 0},
      {"2147483648", 0, 10},  // one past the largest: the digit that overflows is bad
      {"$100000000", 0, 10},
      {"$", 0, 2},
      {"+", 0, 2},
      {"-", 0, 2},
      {"", 0, 1},
      {"   ", 0, 4},
      {"abc", 0, 1},
      {"12x4", 0, 3},
      {"$1G", 0, 3},
      {"1F", 0, 2},  // hexadecimal digits need the "$"
      {"+-3", 0, 2},
      {"- 3", 0, 2},
  };
  for (const ConversionCase& c : cases) {
    runtime::Conversion got = TextToInteger(c.text);
    EXPECT_EQ(got.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(got.errorPosition, c.errorPosition) << '"' << c.text << '"';
  }
}

TEST(IntegerToText, WritesDecimalWithAMinusSignAndNoPadding) {
  EXPECT_EQ(runtime::IntegerToText(0), "0");
  EXPECT_EQ(runtime::IntegerToText(450), "450");
  EXPECT_EQ(runtime::IntegerToText(-25536), "-25536");
  EXPECT_EQ(runtime::IntegerToText(INT32_MIN), "-2147483648");
  for (int32_t n : {1, -1, 32767, -32768, 123456789}) {
    // A refused text gives 0, and no n here is 0, so the value alone is enough to check.
    EXPECT_EQ(TextToInteger(runtime::IntegerToText(n)).value, n);
  }
}

class Random : public RuntimeTest {};

TEST_F(Random, SameSeedGivesTheSameNumbersInRange) {
  runtime::SetRandomSeed(12345);
  std::array<uint16_t, 100> first{};
  for (uint16_t& n : first) n = runtime::RandomBelow(320);
  runtime::SetRandomSeed(12345);
  for (uint16_t n : first) {
    EXPECT_EQ(runtime::RandomBelow(320), n);
    EXPECT_LT(n, 320);
  }
  EXPECT_EQ(runtime::RandomBelow(0), 0);
  EXPECT_EQ(runtime::RandomBelow(1), 0);
}

// Recordings and --seed replay a game only while a seed gives these same numbers.
TEST_F(Random, AFixedSeedGivesTheseFirstNumbers) {
  runtime::SetRandomSeed(12345);
  const std::pair<uint16_t, uint16_t> draws[] = {{10, 0},    {10, 0},    {10, 5},      {310, 196},
                                                 {190, 172}, {500, 56}, {65535, 32498}, {2, 1}};
  for (const auto& [n, expected] : draws) EXPECT_EQ(runtime::RandomBelow(n), expected) << "below " << n;
  EXPECT_EQ(runtime::RandomSeed(), 2355140353u);

  runtime::SetRandomSeed(0);
  for (uint32_t state : {1013904223u, 1196435762u, 3519870697u, 2868466484u}) {
    // A range of 1 can only give 0, yet the draw still moves the state on.
    runtime::RandomBelow(1);
    EXPECT_EQ(runtime::RandomSeed(), state);
  }
}

TEST_F(Random, CoversEveryValueEvenly) {
  // 60,000 draws over 6 values: each should come close to 10,000 times.
  std::array<int, 6> counts{};
  for (int i = 0; i < 60000; ++i) ++counts[runtime::RandomBelow(6)];
  for (int count : counts) {
    // The standard deviation of each count is about 91, so 500 either way is more than five of
    // them.
    EXPECT_GT(count, 9500);
    EXPECT_LT(count, 10500);
  }
  // Consecutive draws below 2 must not simply alternate, as a generator's low bit does.
  std::set<std::array<uint16_t, 4>> patterns;
  for (int i = 0; i < 200; ++i) {
    patterns.insert({runtime::RandomBelow(2), runtime::RandomBelow(2), runtime::RandomBelow(2),
                     runtime::RandomBelow(2)});
  }
  // Four draws of 0 or 1 make 2 * 2 * 2 * 2 = 16 patterns, and all must turn up. Strict
  // alternation would give just one, since each group of four would start on the same value.
  EXPECT_EQ(patterns.size(), 16u);
}

TEST_F(Random, SeedsFromTheTimeOfDay) {
  pc::clock::SetStartTimeOfDayMs(5000);
  pc::clock::AdvanceTo(250);
  runtime::SeedRandomFromClock();
  // The seed is the start time plus the time the clock has run: 5000 + 250.
  EXPECT_EQ(runtime::RandomSeed(), 5250u);
}

}  // namespace
}  // namespace runtime_test
