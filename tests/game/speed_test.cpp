/*
 * Feeds scripted keys to game::AskSpeed and checks the delay it leaves in play::State.frameDelay,
 * the text on the screen and the keys it left unread. Ask clears the typist's queue before each
 * question, and Rows reads the answer's screen back from text memory. A test that asks more than
 * once calls StartCaseAfresh in between, because both the delay and the rows are shared machine
 * state.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/speed.h"
#include "host/host.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "play/play_state.h"
#include "support/fresh_machine.h"
#include "support/scripted_host.h"

namespace game_test {
namespace {

class Speed : public FreshMachine {
 protected:
  void Prepare() override { host::Install(&typist); }

  // Runs the question on the keys; the keys left over show where it stopped reading.
  int16_t Ask(std::string_view keys) {
    typist.pending.clear();
    typist.Type(keys);
    game::AskSpeed();
    return play::State.frameDelay;
  }
  // A cell is two bytes with the character first, so row 2, column 5 is read at (2 * 80 + 5) * 2 =
  // 330. Blank rows at the bottom are dropped, those in between stay.
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) {
      std::string row;
      for (int c = 0; c < 80; ++c) row.push_back(char(pc::Byte(pc::TextSegment, uint16_t((r * 80 + c) * 2))));
      // For an all-blank row the search gives npos, and npos + 1 wraps to 0, which empties the
      // row.
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  ScriptedHost typist;
};

const std::vector<std::string> Question = {"PROSESSORI?", "1) 33 mhz.", "2) 66 mhz.", "3) higher",
                                           "4) M\x84\x84rit\x84 nopeus"};

TEST_F(Speed, TheProcessorKeysGiveTheirDelaysAtOnce) {
  // In the last case x, Enter and 9 are passed over without an echo, then 3 answers.
  for (const auto& [keys, delay] : std::vector<std::pair<std::string, int16_t>>{
           {"1", 25}, {"2", 50}, {"3", 75}, {"x\r93", 75}}) {
    StartCaseAfresh();
    EXPECT_EQ(Ask(keys), delay) << keys;
    EXPECT_EQ(Rows(), Question);
    EXPECT_TRUE(typist.pending.empty());
  }
}

TEST_F(Speed, ATypedNumberIsTheDelayUpToAHundred) {
  // The first 4 opens the number prompt. Blanks and a plus may lead, a blank ends the number, and
  // $1F is hexadecimal 31.
  for (const auto& [keys, delay] : std::vector<std::pair<std::string, int16_t>>{
           {"4100\r", 100}, {"4101\r", 100}, {"45000\r", 100}, {"41\r", 1}, {"4  +7 8\r", 7},
           {"4$1F\r", 31}, {"470000\r", 100}, {"4\r\r42\r", 42}}) {
    StartCaseAfresh();
    EXPECT_EQ(Ask(keys), delay) << keys;
  }
  std::vector<std::string> expected = Question;
  expected.insert(expected.end(), {"", "66 mhz. nopeus = 50, 33 mhz. nopeus = 25.", "Anna numero:", "", "42"});
  EXPECT_EQ(Rows(), expected);  // an empty line is no answer: the number is still awaited
}

TEST_F(Speed, ZeroOrLessWaitsForAnotherKeyWithoutAskingAgain) {
  EXPECT_EQ(Ask("40\rx2"), 50);
  std::vector<std::string> expected = Question;
  expected.insert(expected.end(), {"", "66 mhz. nopeus = 50, 33 mhz. nopeus = 25.", "Anna numero: 0"});
  EXPECT_EQ(Rows(), expected);

  StartCaseAfresh();
  // Each refused number goes back to the key wait, so the second 4 opens the prompt again and the
  // final 3 gives 75.
  EXPECT_EQ(Ask("465536\r4-3\r3"), 75);  // 65,536 is 0 in 16 bits
  expected = Question;
  for (const char* typed : {"Anna numero: 65536", "Anna numero: -3"}) {
    expected.insert(expected.end(), {"", "66 mhz. nopeus = 50, 33 mhz. nopeus = 25.", typed});
  }
  EXPECT_EQ(Rows(), expected);
}

TEST_F(Speed, AWordThatIsNoNumberStopsWith106) {
  // Stays -1 if AskSpeed returns normally, which fails the check.
  int code = -1;
  try {
    Ask("4+\r");
  } catch (const pc::ProcessEnd& end) {
    code = end.code;
  }
  EXPECT_EQ(code, 106);
}

}  // namespace
}  // namespace game_test
