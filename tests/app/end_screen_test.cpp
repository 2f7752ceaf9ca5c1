#include "app/end_screen.h"

#include <gtest/gtest.h>

#include "pc/console.h"
#include "pc/reset.h"
#include "pc/vga.h"

namespace {

// How the game's ends read in the end screen's title, told from the code and the text the
// game left on the screen.
TEST(EndScreen, EachEndSaysHowTheGameEnded) {
  const struct {
    const char* written;  // what the game wrote last in text mode
    int code;
    const char* words;
    bool brief;
  } cases[] = {
      {"CODED BY: KaLo\r\nGRAPHICS: KaLo\r\n", 0, "ended", true},
      {"File error!\r\n", 0, "ended: File error!", false},
      {"ZadOdodAravid 106 at 0005:0002.\r\n", 106, "ended with code 106", false},
      {"^C\r\n", 255, "ended: Ctrl-Break", true},
      {"", 2, "ended with code 2", false},
  };
  for (const auto& c : cases) {
    pc::ResetMachine();
    pc::console::SetEchoToStdout(false);
    pc::console::Write(c.written);
    const host::EndScreen end = app::DescribeEnd(c.code);
    EXPECT_EQ(end.words, c.words) << c.written;
    EXPECT_EQ(end.brief, c.brief) << c.written;
  }
  // The credits scrolled to the bottom of the screen still read as the quit's.
  pc::ResetMachine();
  pc::console::SetEchoToStdout(false);
  for (int row = 0; row < 30; ++row) pc::console::Write("x\r\n");
  pc::console::Write("CODED BY: KaLo\r\nGRAPHICS: KaLo\r\n");
  EXPECT_TRUE(app::DescribeEnd(0).brief);
  pc::ResetMachine();
}

}  // namespace
