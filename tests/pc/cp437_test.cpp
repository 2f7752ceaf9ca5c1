#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "pc/cp437.h"

namespace {

TEST(Cp437Test, KnownCodes) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0x01, U'\u263A'}, {0x1F, U'\u25BC'}, {'A', U'A'},        {0x7F, U'\u2302'}, {0x84, U'\u00E4'},
      {0x86, U'\u00E5'}, {0x8E, U'\u00C4'}, {0x94, U'\u00F6'},  {0x99, U'\u00D6'}, {0xB0, U'\u2591'},
      {0xC4, U'\u2500'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},  {0xDF, U'\u2580'}, {0xE0, U'\u03B1'},
      {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xFB, U'\u221A'},  {0xFF, U'\u00A0'},
  };
  for (const auto& [code, unicode] : cases) EXPECT_EQ(pc::Cp437ToUnicode(code), unicode) << int(code);
}

TEST(Cp437Test, EveryCodeHasItsOwnCharacterAndComesBack) {
  std::set<char32_t> seen;
  for (int c = 1; c < 256; ++c) {
    const char32_t unicode = pc::Cp437ToUnicode(uint8_t(c));
    // The insert reports false for a repeat, so two codes sharing a character would fail here; the
    // way back would then be ambiguous.
    EXPECT_TRUE(seen.insert(unicode).second) << c;
    const std::string one(1, char(c));
    const auto back = pc::Utf8ToCp437(pc::Cp437ToUtf8(one));
    ASSERT_TRUE(back) << c;
    EXPECT_EQ(*back, one) << c;
  }
}

TEST(Cp437Test, Utf8ConversionBothWays) {
  EXPECT_EQ(pc::Cp437ToUtf8("M\x84\x84r\x84"), "M\xC3\xA4\xC3\xA4r\xC3\xA4");
  // A zero byte turns into a space and cannot come back, which is why the round trip above starts
  // at 1.
  EXPECT_EQ(pc::Cp437ToUtf8(std::string_view("\0", 1)), " ");
  EXPECT_EQ(pc::Utf8ToCp437("\xC3\xB6 ok\r\n"), std::optional<std::string>("\x94 ok\r\n"));
  EXPECT_EQ(pc::UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign is not there
  // In order: a cut sequence, a bad continuation, an overlong form, a surrogate, a value above
  // U+10FFFF, an impossible byte, and the valid but unmapped euro sign.
  for (const char* bad : {"\xC3", "\xC3\x28", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\xE2\x82\xAC"})
    EXPECT_EQ(pc::Utf8ToCp437(bad), std::nullopt) << bad;
}

// Every host reads typed text with this decoder and skips what is malformed: a skip must
// land on the next character, neither inside the bad one nor past a good one.
TEST(Cp437Test, DecodeUtf8GivesTheFirstCharacterOrHowMuchToSkip) {
  const struct {
    const char* utf8;
    std::optional<char32_t> code_point;
    size_t length;
  } cases[] = {
      {"a\xC3\xA4", U'a', 1},
      {"\xC3\xA4" "a", U'\u00E4', 2},
      {"\xE2\x82\xACx", U'\u20AC', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xC3", std::nullopt, 1},  // cut short
      {"\xE2\x82x", std::nullopt, 2},  // cut short before another character
      {"\x80\x80" "a", std::nullopt, 2},  // stray continuation bytes
      {"\xC0\xAF" "a", std::nullopt, 2},  // overlong
      {"\xED\xA0\x80", std::nullopt, 3},  // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 4},  // beyond U+10FFFF
      {"\xFF" "a", std::nullopt, 1},
  };
  for (const auto& c : cases) {
    const pc::Utf8Char first = pc::DecodeUtf8(c.utf8);
    EXPECT_EQ(first.code_point, c.code_point) << c.utf8;
    EXPECT_EQ(first.length, c.length) << c.utf8;
  }
  EXPECT_EQ(pc::DecodeUtf8("").length, 0u);
}

}  // namespace
