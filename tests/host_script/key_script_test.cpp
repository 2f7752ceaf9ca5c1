/*
 * Parses short key scripts and compares the resulting events, times and error texts with tables of
 * expected values, then sends keys the other way, from key to token and back. A parse gives its
 * events with the script time of each, the time at which the script ends, and an error text that
 * is empty on success. Keys flattens events to one string, so that a table row can state a whole
 * result; it leaves out the times, which have a test of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script/key_names.h"
#include "host/script/key_script.h"

namespace {

using host::script::ParseKeyScript;
using host::script::ScriptEvent;

// The keys of a script as "character/scan" pairs, "break" for a Ctrl-Break.
std::string Keys(const std::vector<ScriptEvent>& events) {
  std::string out;
  for (const ScriptEvent& event : events) {
    if (!out.empty()) out += ' ';
    if (event.kind == ScriptEvent::Kind::Break) {
      out += "break";
    } else {
      // Both codes are printed as decimal numbers, so control characters and code 0 stay readable
      // in a failure.
      out += std::to_string(event.key.character) + "/" + std::to_string(event.key.scan);
    }
  }
  return out;
}

TEST(KeyScript, TokensBecomeKeys) {
  // Rows worth knowing before changing the parser: a # outside quotes drops the rest of its line
  // even when it touches a token, so "1#2\n3" gives 1 and 3, while inside quotes it is a key.
  // Names ignore case. An extended key has character 0 and only a scan code; ä becomes its code
  // page 437 character, 132, with scan code 0. Blank scripts and empty quotes are valid and give
  // no keys.
  const struct {
    const char* script;
    const char* keys;
  } cases[] = {
      {"1", "49/2"},
      {"q H", "113/16 72/35"},
      {"<up> <down> <left> <right>", "0/72 0/80 0/75 0/77"},
      {"<enter> <esc> <bksp> <tab> <space>", "13/28 27/1 8/14 9/15 32/57"},
      {"<f1> <f10> <alt-f10>", "0/59 0/68 0/113"},
      {"<hash> <lt> <quote>", "35/4 60/51 34/40"},
      {"<ascii:0> <ascii:65> <ascii:255>", "0/0 65/30 255/0"},
      {"<ext:0> <ext:83> <ext:255>", "0/0 0/83 0/255"},
      {"<ctrl-break>", "break"},
      {"<ENTER> <F3>", "13/28 0/61"},
      {"\"a b\"", "97/30 32/57 98/48"},
      {R"("say \"hi\" \\")", "115/31 97/30 121/21 32/57 34/40 104/35 105/23 34/40 32/57 92/43"},
      {"\"#<\"", "35/4 60/51"},
      {"\"\"", ""},
      {"ä", "132/0"},
      {"\"Pää\"", "80/25 132/0 132/0"},
      {"1 # 2 3\n4", "49/2 52/5"},
      {"1#2\n3", "49/2 51/4"},
      {"  \t\r\n", ""},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseKeyScript(c.script);
    EXPECT_EQ(parsed.error, "") << c.script;
    EXPECT_EQ(Keys(parsed.events), c.keys) << c.script;
  }
}

TEST(KeyScript, WaitsMoveTheScriptTime) {
  // Waits add up, and an event carries the sum so far: 2 and 3 share 100, wait:0 changes nothing,
  // and the break comes at 100 + 50. The last wait has no event after it and shows only in end_ms,
  // 150 + 7.
  const auto parsed = ParseKeyScript("1 wait:100 2 3 wait:0 wait:50 <ctrl-break> wait:7");
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.events.size(), 4u);
  EXPECT_EQ(parsed.events[0].at_ms, 0u);
  EXPECT_EQ(parsed.events[1].at_ms, 100u);
  EXPECT_EQ(parsed.events[2].at_ms, 100u);
  EXPECT_EQ(parsed.events[3].at_ms, 150u);
  EXPECT_EQ(parsed.events[3].kind, ScriptEvent::Kind::Break);
  EXPECT_EQ(parsed.end_ms, 157u);
}

TEST(KeyScript, ErrorsNameTheTokenAndWhereItStarts) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"1 ab", "line 1, column 3: unknown token (one character, a <name>, a \"text\" or wait:N): ab"},
      {"1\n  <entr>", "line 2, column 3: unknown key name <entr>"},
      {"<enter", "line 1, column 1: key name without its closing >: <enter"},
      {"1 <", "line 1, column 3: a lone < (type it as <lt>)"},
      {"<ascii:256>", "line 1, column 1: ascii: needs a number from 0 to 255: <ascii:256>"},
      {"<ascii:>", "line 1, column 1: ascii: needs a number from 0 to 255: <ascii:>"},
      {"<ext:-1>", "line 1, column 1: ext: needs a number from 0 to 255: <ext:-1>"},
      {"wait:x", "line 1, column 1: wait needs a number of ms from 0 to 4294967295: wait:x"},
      {"wait:4294967296", "line 1, column 1: wait needs a number of ms from 0 to 4294967295: wait:4294967296"},
      {"wait:", "line 1, column 1: wait needs a number of ms from 0 to 4294967295: wait:"},
      // Columns count characters, not bytes: "ä" is two bytes.
      {"ä \"ok\n\"", "line 1, column 3: text without its closing quote: \"ok"},
      {"\"a\\nb\"", "line 1, column 1: text with an unknown escape (only \\\" and \\\\): \"a\\n"},
      {"\"ab\"c", "line 1, column 1: text not followed by white space: \"ab\""},
      {"\xe2\x82\xac", "line 1, column 1: a character that is not UTF-8 or not in code page 437: \xe2\x82\xac"},
      {"\"\xff\"", "line 1, column 1: text that is not UTF-8 or has a character outside code page 437: \"\xff\""},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseKeyScript(c.script);
    EXPECT_EQ(parsed.error, c.error) << c.script;
    // A script fails as a whole: "1 ab" does not even give the key 1 that was read before the bad
    // token.
    EXPECT_TRUE(parsed.events.empty()) << c.script;
  }
}

// A huge file with one bad token (a recording gone wrong) is quoted by its start and length,
// cut between characters.
TEST(KeyScript, AHugeBadTokenIsQuotedCut) {
  // The two-byte ä lies across the cut. Unquoted, it takes bytes 59 and 60, so a cut after 60
  // bytes would split it and the quote steps back to 59. With the opening quote mark in front, the
  // 60 bytes end exactly before it. Both errors therefore show the same 59 letters, and the second
  // counts one byte more.
  const std::string huge = std::string(59, 'x') + "\xc3\xa4" + std::string(1 << 20, 'y');
  const struct {
    std::string script;
    std::string error;
  } cases[] = {
      {"1 " + huge, "line 1, column 3: unknown token (one character, a <name>, a \"text\" or wait:N): " +
                        std::string(59, 'x') + "... (" + std::to_string(huge.size()) + " bytes)"},
      {"1 \"" + huge, "line 1, column 3: text without its closing quote: \"" + std::string(59, 'x') + "... (" +
                         std::to_string(huge.size() + 1) + " bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseKeyScript(c.script).error, c.error);
}

// What the recording writer writes for a key reads back as that key, for every character
// and every extended key.
TEST(KeyScript, EveryKeyTokenReadsBackAsItsKey) {
  for (int code = 0; code < 256; ++code) {
    // The code is tried once as a plain character and once as an extended key; for code 0 both are
    // the same key, 0/0.
    for (const pc::keyboard::Key key : {pc::keyboard::Key{uint8_t(code), 0}, pc::keyboard::Key{0, uint8_t(code)}}) {
      const std::string token = host::script::KeyToken(key);
      const host::script::ParsedScript parsed = ParseKeyScript(token);
      ASSERT_EQ(parsed.error, "") << token;
      ASSERT_EQ(parsed.events.size(), 1u) << token;
      EXPECT_EQ(parsed.events[0].key.character, key.character) << token;
      // A character's token does not record its scan code, and the parser fills in one of its own,
      // so only an extended key must get its scan code back.
      if (key.character == 0) {
        EXPECT_EQ(parsed.events[0].key.scan, key.scan) << token;
      }
    }
  }
  EXPECT_EQ(host::script::KeyToken({13, 0}), "<enter>");
  EXPECT_EQ(host::script::KeyToken({0, 60}), "<f2>");
  // The odd scan code 99 is lost, as the character alone decides the token.
  EXPECT_EQ(host::script::KeyToken({'q', 99}), "q");
  // Written as a number, although the parser would also take ä itself.
  EXPECT_EQ(host::script::KeyToken({0x84, 0}), "<ascii:132>");
}

}  // namespace
