// The heap: first fit over a list of free ranges kept in address order, so that a freed
// block can be merged with the free ranges on both sides of it. Blocks are rounded up to
// 8 bytes, the granularity of the platform's heap, so that the arithmetic of free space
// matches what a program of the time saw.
#include "pc/heap.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "pc/memory.h"
#include "pc/process.h"

namespace pc {

HeapErrorRoutine HeapErrorHook = PlatformHeapErrorAnswer;

int PlatformHeapErrorAnswer(uint16_t) { return 0; }

namespace {

constexpr uint32_t Granularity = 8;
constexpr uint32_t MaxCapacity = 512 * 1024;
// A hook that answers "try again" for ever would hang the program; after this many
// retries the request is treated as if the hook had answered 0.
constexpr int MaxRetries = 1000;

struct FreeRange {
  uint32_t start = 0;  // from the heap's base
  uint32_t length = 0;
};

const uint32_t heap_base = Linear(HeapSegment, 0);
uint32_t capacity = DefaultHeapSize;
std::vector<FreeRange> free_ranges{{0, DefaultHeapSize}};

uint32_t Rounded(uint16_t size) { return (uint32_t(size) + Granularity - 1) & ~(Granularity - 1); }

uint8_t* TryAllocate(uint16_t size) {
  if (size == 0 || size > MaxBlockSize) return nullptr;
  const uint32_t length = Rounded(size);
  for (auto it = free_ranges.begin(); it != free_ranges.end(); ++it) {
    if (it->length < length) continue;
    const uint32_t start = it->start;
    it->start += length;
    it->length -= length;
    if (it->length == 0) free_ranges.erase(it);
    return &memory[heap_base + start];
  }
  return nullptr;
}

}  // namespace

uint8_t* Allocate(uint16_t size) {
  for (int attempt = 0;; ++attempt) {
    if (uint8_t* block = TryAllocate(size)) return block;
    int answer = HeapErrorHook ? HeapErrorHook(size) : 0;
    if (answer >= 2 && attempt >= MaxRetries) answer = 0;
    if (answer == 1) return nullptr;
    if (answer < 2) RunError(HeapOverflowError, HeapSegment, 0);
  }
}

void Free(uint8_t* block, uint16_t size) {
  if (block == nullptr || size == 0) return;
  const uint8_t* base = &memory[heap_base];
  if (block < base || block >= base + capacity) throw std::invalid_argument("Free: not a heap block");
  const uint32_t start = uint32_t(block - base);
  const uint32_t length = std::min(Rounded(size), capacity - start);

  auto next = std::lower_bound(free_ranges.begin(), free_ranges.end(), start,
                               [](const FreeRange& range, uint32_t at) { return range.start < at; });
  // A block that overlaps free space was freed twice or with a wrong size; taking it in
  // would hand the same bytes out twice.
  if (next != free_ranges.end() && start + length > next->start)
    throw std::invalid_argument("Free: block overlaps free space");
  if (next != free_ranges.begin() && std::prev(next)->start + std::prev(next)->length > start)
    throw std::invalid_argument("Free: block overlaps free space");

  next = free_ranges.insert(next, FreeRange{start, length});
  if (auto after = std::next(next); after != free_ranges.end() && next->start + next->length == after->start) {
    next->length += after->length;
    free_ranges.erase(after);
  }
  if (next != free_ranges.begin()) {
    auto before = std::prev(next);
    if (before->start + before->length == next->start) {
      before->length += next->length;
      free_ranges.erase(next);
    }
  }
}

uint32_t HeapFreeBytes() {
  uint32_t total = 0;
  for (const FreeRange& range : free_ranges) total += range.length;
  return total;
}

uint32_t HeapLargestFreeBlock() {
  uint32_t largest = 0;
  for (const FreeRange& range : free_ranges) largest = std::max(largest, range.length);
  return largest;
}

void ResetHeap(uint32_t new_capacity) {
  capacity = std::min(new_capacity, MaxCapacity) & ~(Granularity - 1);
  free_ranges.clear();
  if (capacity > 0) free_ranges.push_back(FreeRange{0, capacity});
}

}  // namespace pc
