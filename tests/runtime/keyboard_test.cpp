#include "runtime_fixture.h"
#include "runtime/stop.h"

namespace runtime_test {
namespace {

class Keys : public RuntimeTest {};

TEST_F(Keys, AnExtendedKeyGivesZeroThenItsScanCode) {
  Type(Extended(ScanUp));
  Type("a");
  EXPECT_TRUE(runtime::KeyWaiting());
  EXPECT_EQ(runtime::WaitKey(), 0);
  // The scan code still waits though the buffer holds only the "a".
  pc::keyboard::Pop();
  EXPECT_TRUE(pc::keyboard::Empty());
  EXPECT_TRUE(runtime::KeyWaiting());
  EXPECT_EQ(runtime::WaitKey(), ScanUp);
  EXPECT_FALSE(runtime::KeyWaiting());
}

TEST_F(Keys, KeyWaitingConsumesNothing) {
  Type("xy");
  EXPECT_TRUE(runtime::KeyWaiting());
  EXPECT_TRUE(runtime::KeyWaiting());
  EXPECT_EQ(runtime::WaitKey(), 'x');
  EXPECT_EQ(runtime::WaitKey(), 'y');
  EXPECT_FALSE(runtime::KeyWaiting());
}

TEST_F(Keys, WaitKeyWaitsThroughTheHost) {
  // More keys than the buffer holds: the rest arrive as the program waits for them.
  std::string typed(20, 'k');
  typed.back() = 'z';
  Type(typed);
  std::string got;
  for (std::size_t i = 0; i < typed.size(); ++i) got.push_back(char(runtime::WaitKey()));
  EXPECT_EQ(got, typed);
  EXPECT_EQ(ExitCode([] { runtime::WaitKey(); }), 254);
}

TEST_F(Keys, DelayMovesTheGameClockByExactlyN) {
  uint64_t before = pc::clock::NowMs();
  runtime::DelayMs(37);
  EXPECT_EQ(pc::clock::NowMs(), before + 37);
  runtime::DelayMs(65535);
  EXPECT_EQ(pc::clock::NowMs(), before + 37 + 65535);
}

// An exit procedure of the test's own, to see that a break ends through the exit chain.
bool exitChainRan = false;
void NoteExit() { exitChainRan = true; }

TEST_F(Keys, CtrlBreakEchoesCaretCAndEndsWith255) {
  const std::function<void()> waits[] = {
      [] { runtime::WaitKey(); },
      [] { runtime::KeyWaiting(); },
      [] { runtime::WriteConsoleText("never shown"); },
      [] { runtime::ReadConsoleLine(15); },
  };
  for (const auto& wait : waits) {
    StartCaseAfresh();
    runtime::WriteConsoleText("prompt: ");
    exitChainRan = false;
    pc::ExitProcedure = NoteExit;
    TypeBreak();  // delivered only when the service asks the host for input
    EXPECT_EQ(ExitCode(wait), 255);
    EXPECT_EQ(TextRow(0), "prompt: ^C");
    EXPECT_EQ(pc::vga::GetCursor().row, 1);
    EXPECT_EQ(pc::vga::GetCursor().col, 0);
    EXPECT_TRUE(exitChainRan);
  }
}

TEST_F(Keys, CtrlBreakWinsOverKeysTypedBeforeIt) {
  Type("ab");
  TypeBreak();
  EXPECT_EQ(ExitCode([] { runtime::WaitKey(); }), 255);
  EXPECT_EQ(TextRow(0), "^C");
}

TEST_F(Keys, StopProgramEndsWithItsCodeAndWritesNothing) {
  EXPECT_EQ(ExitCode([] { runtime::StopProgram(0); }), 0);
  EXPECT_EQ(ExitCode([] { runtime::StopProgram(42); }), 42);
  EXPECT_EQ(Screen(), std::string(25, '\n'));
}

}  // namespace
}  // namespace runtime_test
