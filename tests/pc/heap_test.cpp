/*
 * Exercises the block allocator that hands out pieces of the emulated heap segment. Callers give
 * the size back on Free, and a request that cannot be met goes to the replaceable error hook,
 * whose answer picks between a stop, a null result and a retry. Most tests shrink the heap first,
 * so that a few blocks fill it and the free totals can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "machine_fixture.h"
#include "pc/heap.h"
#include "pc/process.h"

namespace {

using HeapTest = MachineTest;

int answer_calls = 0;
int Answer1(uint16_t) { return ++answer_calls, 1; }
int Answer2(uint16_t) { return ++answer_calls, 2; }
// Frees the block it was given room by on the first call, so the retry finds space.
uint8_t* held = nullptr;
int FreeThenRetry(uint16_t) {
  ++answer_calls;
  // Clears the pointer while freeing, so a second call does not free the block twice.
  if (held) pc::Free(std::exchange(held, nullptr), 600);
  return 2;
}

TEST_F(HeapTest, BlocksLieInsideTheHeapSegmentAndDoNotOverlap) {
  uint8_t* a = pc::Allocate(100);
  uint8_t* b = pc::Allocate(pc::MaxBlockSize);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_GE(a, &pc::memory[pc::Linear(pc::HeapSegment, 0)]);
  EXPECT_TRUE(b >= a + 100 || b + pc::MaxBlockSize <= a);
  // The heap has to end before video memory, or a large block would overwrite the screen.
  EXPECT_LE(b + pc::MaxBlockSize, &pc::memory[pc::Linear(pc::VgaSegment, 0)]);
}

TEST_F(HeapTest, PlatformAnswerStopsWithHeapOverflow) {
  pc::ResetHeap(1024);
  try {
    pc::Allocate(2000);
    FAIL() << "no stop";
  } catch (const pc::ProcessEnd& end) {
    EXPECT_EQ(end.code, 203);
  }
}

TEST_F(HeapTest, AnswerOneGivesNullAndTooLargeOrEmptyRequestsAskTheHook) {
  pc::ResetHeap(1024);
  pc::HeapErrorHook = Answer1;
  answer_calls = 0;
  EXPECT_EQ(pc::Allocate(2000), nullptr);
  EXPECT_EQ(pc::Allocate(0), nullptr);
  pc::ResetHeap();
  EXPECT_EQ(pc::Allocate(uint16_t(pc::MaxBlockSize + 1)), nullptr);
  EXPECT_EQ(answer_calls, 3);
}

TEST_F(HeapTest, AnswerTwoRetriesAndAHookThatAlwaysRetriesEndsInTheStop) {
  pc::ResetHeap(1024);
  held = pc::Allocate(600);
  pc::HeapErrorHook = FreeThenRetry;
  answer_calls = 0;
  // 600 of 1024 bytes are taken, so 800 do not fit until the hook frees them; then the retry
  // succeeds.
  EXPECT_NE(pc::Allocate(800), nullptr);
  EXPECT_EQ(answer_calls, 1);

  pc::HeapErrorHook = Answer2;
  answer_calls = 0;
  try {
    pc::Allocate(2000);
    FAIL() << "no stop";
  } catch (const pc::ProcessEnd& end) {
    EXPECT_EQ(end.code, 203);
  }
  // The hook was asked again before the allocator gave up, so the retries are limited rather than
  // endless.
  EXPECT_GT(answer_calls, 1);
}

TEST_F(HeapTest, FreeMergesWithBothNeighbours) {
  pc::ResetHeap(3 * 1024);
  uint8_t* a = pc::Allocate(1024);
  uint8_t* b = pc::Allocate(1024);
  uint8_t* c = pc::Allocate(1024);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pc::HeapFreeBytes(), 0u);
  pc::Free(a, 1024);
  pc::Free(c, 1024);
  EXPECT_EQ(pc::HeapFreeBytes(), 2048u);
  // The two free blocks are not adjacent, so 2048 bytes are free but the largest piece is 1024.
  // Freeing the middle one joins all three.
  EXPECT_EQ(pc::HeapLargestFreeBlock(), 1024u);
  pc::Free(b, 1024);
  EXPECT_EQ(pc::HeapLargestFreeBlock(), 3072u);
  EXPECT_EQ(pc::Allocate(3000), a);  // first fit: the merged range from the start
}

TEST_F(HeapTest, RoundsBlocksToEightBytesAndRefusesAFreeOfForeignOrFreeMemory) {
  pc::ResetHeap(64);
  uint8_t* a = pc::Allocate(1);
  // One byte takes eight, leaving 56 of the 64.
  EXPECT_EQ(pc::HeapFreeBytes(), 56u);
  uint8_t* b = pc::Allocate(56);
  EXPECT_EQ(b, a + 8);
  pc::Free(a, 1);
  EXPECT_THROW(pc::Free(a, 1), std::invalid_argument);
  EXPECT_THROW(pc::Free(&pc::memory[0], 8), std::invalid_argument);
  pc::Free(nullptr, 8);  // nothing to give back
  EXPECT_EQ(pc::HeapFreeBytes(), 8u);
}

}  // namespace
