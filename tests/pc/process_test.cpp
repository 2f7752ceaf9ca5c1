/*
 * Ends the simulated process in several ways and checks what that leaves behind: code, message,
 * order of exit routines, open files and screen. The end arrives as a pc::ProcessEnd exception,
 * which EndOf catches and hands to the test as a value. The exit routines record themselves in
 * calls, and first_linked tells Later what to link next. Both outlive a test, so a test that
 * compares the order clears calls first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/process.h"
#include "pc/vga.h"
#include "support/scratch_dir.h"

namespace {

using ProcessTest = MachineTest;

std::vector<std::string> calls;
pc::ExitRoutine first_linked = nullptr;

void Earlier() { calls.push_back("earlier"); }
void Later() {
  calls.push_back("later");
  pc::ExitProcedure = first_linked;  // keeps the chain going
}
// Earlier has to be linked before Terminate, which does not come back here; a link placed after it
// would never be made.
void StopsAgain() {
  calls.push_back("stops again");
  pc::ExitProcedure = Earlier;
  pc::Terminate(7, "from the chain");
}

// Takes a plain function pointer, so the lambdas passed in cannot capture. If the action returns,
// the test is marked failed but goes on with a default ProcessEnd.
pc::ProcessEnd EndOf(void (*action)()) {
  try {
    action();
  } catch (pc::ProcessEnd& end) {
    return end;
  }
  ADD_FAILURE() << "the process did not end";
  return {};
}

TEST_F(ProcessTest, TerminateRunsTheChainLastLinkedFirstAndCarriesTheCode) {
  calls.clear();
  first_linked = Earlier;
  pc::ExitProcedure = Later;
  const pc::ProcessEnd end = EndOf([] { pc::Terminate(3, "why"); });
  EXPECT_EQ(end.code, 3);
  EXPECT_EQ(end.message, "why");
  EXPECT_EQ(calls, (std::vector<std::string>{"later", "earlier"}));
  // Earlier links nothing further, so the hook stays empty and the chain stops after two routines.
  EXPECT_EQ(pc::ExitProcedure, nullptr);
  EXPECT_TRUE(pc::Ending());
}

TEST_F(ProcessTest, ATerminateFromInsideTheChainTakesOverTheCodeAndTheChainGoesOn) {
  calls.clear();
  pc::ExitProcedure = StopsAgain;
  const pc::ProcessEnd end = EndOf([] { pc::Terminate(0); });
  EXPECT_EQ(end.code, 7);
  EXPECT_EQ(end.message, "from the chain");
  EXPECT_EQ(calls, (std::vector<std::string>{"stops again", "earlier"}));
}

TEST_F(ProcessTest, TerminateClosesEveryFile) {
  ScratchDir dir;
  dir.Write("A.DAT", "x");
  pc::dos::SetCurrentDirectory(dir.path());
  uint16_t handle = 0;
  ASSERT_TRUE(pc::dos::Open("A.DAT", pc::dos::OpenRead | pc::dos::DenyAll, handle));
  EndOf([] { pc::Terminate(0); });
  // Close fails because Terminate already gave the handle back; 6 is the DOS code for an invalid
  // handle.
  EXPECT_FALSE(pc::dos::Close(handle));
  EXPECT_EQ(pc::dos::GetExtendedError().code, 6);
}

TEST_F(ProcessTest, RunErrorReportsThroughTheConsoleAndEndsWithTheCode) {
  pc::console::SetEchoToStdout(true);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const pc::ProcessEnd end = EndOf([] { pc::RunError(2, 0x0001, 0xABCD); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZadOdodAravid 002 at 0001:ABCD.\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(end.code, 2);
  const std::string row = "ZadOdodAravid 002 at 0001:ABCD.";
  // A text cell is a character byte followed by its attribute, so character i lies at offset i *
  // 2.
  for (size_t i = 0; i < row.size(); ++i)
    ASSERT_EQ(pc::Byte(pc::TextSegment, uint16_t(i * 2)), uint8_t(row[i])) << i;
  EXPECT_EQ(pc::vga::GetCursor().row, 1);
  EXPECT_EQ(pc::vga::GetCursor().col, 0);
}

TEST_F(ProcessTest, RunErrorInGraphicsModeAlsoReportsOnStandardError) {
  pc::vga::SetMode(pc::vga::GraphicsMode);
  testing::internal::CaptureStderr();
  const pc::ProcessEnd end = EndOf([] { pc::RunError(203, 0x2000, 0x0000); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZadOdodAravid 203 at 2000:0000.\n");
  EXPECT_EQ(end.code, 203);
  EXPECT_EQ(pc::vga::Mode(), pc::vga::GraphicsMode);  // the mode is not reset
}

TEST_F(ProcessTest, ResetRestoresThePlatformHooks) {
  pc::ExitProcedure = Earlier;
  pc::HeapErrorHook = [](uint16_t) { return 1; };
  // Terminating first makes Ending() true, so the reset has something to undo.
  EndOf([] { pc::Terminate(0); });
  pc::ResetMachine();
  EXPECT_FALSE(pc::Ending());
  EXPECT_EQ(pc::ExitProcedure, nullptr);
  EXPECT_EQ(pc::HeapErrorHook, &pc::PlatformHeapErrorAnswer);
}

}  // namespace
