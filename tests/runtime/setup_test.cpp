/*
 * Follows the runtime's heap error hook and exit procedure from installation to removal, along
 * with the stored CPU class. InitRuntimeSetup saves the hooks it finds and installs its own, and
 * RestoreRuntimeHooks puts the saved ones back, whether called directly or through the exit chain.
 * In between, a failed allocation gives a null pointer; afterwards it ends the process.
 */
#include <array>

#include "pc/heap.h"
#include "runtime/heap.h"
#include "runtime/stop.h"
#include "runtime_fixture.h"

namespace runtime_test {
namespace {

class Setup : public RuntimeTest {};

TEST_F(Setup, InitialisesInOrderAndSavesThePlatformHooks) {
  EXPECT_EQ(runtime::CpuClass, 0xFF);
  // Read before the set-up, which replaces it.
  pc::HeapErrorRoutine platformHook = pc::HeapErrorHook;
  runtime::InitRuntimeSetup();
  EXPECT_EQ(runtime::SavedHeapErrorHook, platformHook);
  EXPECT_EQ(runtime::SavedExitProcedure, nullptr);
  EXPECT_EQ(pc::HeapErrorHook, &runtime::HeapErrorHandler);
  EXPECT_EQ(pc::ExitProcedure, &runtime::RestoreRuntimeHooks);
  // This build's targets all have 32-bit registers.
  EXPECT_EQ(runtime::CpuClass, 7);
}

TEST_F(Setup, DetectReturnsAStoredClassWithoutTesting) {
  // None of these is 7, the class the set-up test finds, so a detection run in spite of a stored
  // value would show.
  for (uint8_t stored : std::to_array<uint8_t>({0, 5, 6, 9})) {
    runtime::CpuClass = stored;
    EXPECT_EQ(runtime::DetectCpuClass(), stored);
  }
  runtime::CpuClass = 0xFF;
  uint8_t found = runtime::DetectCpuClass();
  EXPECT_LE(found, 9);
}

TEST_F(Setup, UnderThePolicyAFailedRequestIsAnEmptyPointer) {
  pc::ResetHeap(4096);
  runtime::InitRuntimeSetup();
  EXPECT_EQ(runtime::AllocateBlock(pc::MaxBlockSize), nullptr);
  EXPECT_EQ(runtime::AllocateBlock(0), nullptr);
  runtime::FreeBlock(nullptr, pc::MaxBlockSize);  // harmless
  // This request fits the 4096 bytes, so the failed ones before it left the heap usable.
  uint8_t* block = runtime::AllocateBlock(1000);
  ASSERT_NE(block, nullptr);
  runtime::FreeBlock(block, 1000);
  EXPECT_EQ(runtime::HeapErrorHandler(0), 1);
  EXPECT_EQ(runtime::HeapErrorHandler(65535), 1);
}

TEST_F(Setup, AfterRestoringTheHooksAFailedRequestIsError203) {
  pc::ResetHeap(4096);
  runtime::InitRuntimeSetup();
  runtime::RestoreRuntimeHooks();
  EXPECT_EQ(pc::HeapErrorHook, &pc::PlatformHeapErrorAnswer);
  EXPECT_EQ(pc::ExitProcedure, nullptr);
  EXPECT_EQ(runtime::CpuClass, 7);  // the class stays
  EXPECT_EQ(ExitCode([] { runtime::AllocateBlock(8000); }), 203);
}

// A routine linked before the set-up, to see the chain go on past RestoreRuntimeHooks.
int earlierRuns = 0;
void EarlierExitProcedure() { ++earlierRuns; }

TEST_F(Setup, EveryEndRunsTheExitChainThatRestoresTheHooks) {
  const std::function<void()> ends[] = {
      [] { runtime::StopProgram(0); },
      [] { runtime::StopWithFailure(2, 0x0201); },
  };
  for (const auto& end : ends) {
    StartCaseAfresh();
    earlierRuns = 0;
    // Must be in place before InitRuntimeSetup, which saves it as the next link of the chain.
    pc::ExitProcedure = EarlierExitProcedure;
    runtime::InitRuntimeSetup();
    ExitCode(end);
    EXPECT_EQ(pc::HeapErrorHook, &pc::PlatformHeapErrorAnswer);
    EXPECT_EQ(pc::ExitProcedure, nullptr);
    // Both endings must reach the earlier routine, and just once.
    EXPECT_EQ(earlierRuns, 1);
  }
}

}  // namespace
}  // namespace runtime_test
