// The keyboard buffer, laid out in the BIOS data area as the PC keeps it. Head and tail
// are offsets in segment 0040h, both from 001Eh to 003Ch in steps of 2. A key goes in at
// the tail and comes out at the head; the buffer is full when the tail, moved on, would
// meet the head, so one of the 16 slots always stays empty.
#include "pc/keyboard.h"

#include <utility>

#include "host/host.h"
#include "pc/memory.h"

namespace pc::keyboard {
namespace {

constexpr uint16_t HeadPointer = 0x001A;
constexpr uint16_t TailPointer = 0x001C;
constexpr uint16_t BufferStart = 0x001E;
constexpr uint16_t BufferEnd = 0x003E;

uint16_t ReadWord(uint16_t offset) {
  return uint16_t(Byte(BiosDataSegment, offset) | (Byte(BiosDataSegment, uint16_t(offset + 1)) << 8));
}
void WriteWord(uint16_t offset, uint16_t value) {
  Byte(BiosDataSegment, offset) = uint8_t(value & 0xFF);
  Byte(BiosDataSegment, uint16_t(offset + 1)) = uint8_t(value >> 8);
}

// Head or tail as a slot inside the buffer, whatever a stray write left there.
uint16_t Slot(uint16_t pointer) {
  if (pointer < BufferStart || pointer >= BufferEnd) return BufferStart;
  return uint16_t(pointer & ~1u);
}
uint16_t Next(uint16_t slot) {
  slot = uint16_t(slot + 2);
  return slot == BufferEnd ? BufferStart : slot;
}

void EmptyBuffer() {
  WriteWord(HeadPointer, BufferStart);
  WriteWord(TailPointer, BufferStart);
}

// The BIOS sets the pointers at power on, before anyone resets the machine.
const bool pointers_set_at_load = (EmptyBuffer(), true);

bool break_flag = false;

}  // namespace

bool Push(Key key) {
  (void)pointers_set_at_load;
  const uint16_t tail = Slot(ReadWord(TailPointer));
  const uint16_t next = Next(tail);
  if (next == Slot(ReadWord(HeadPointer))) return false;
  WriteWord(tail, uint16_t(key.character | (key.scan << 8)));
  WriteWord(TailPointer, next);
  return true;
}

uint8_t ScanCodeOf(uint8_t character) {
  // The US layout's rows, each from its first scan code; a shifted character sits in the
  // same place in the second string.
  struct Row {
    uint8_t first_scan;
    const char* plain;
    const char* shifted;
  };
  static constexpr Row rows[] = {
      {2, "1234567890-=", "!@#$%^&*()_+"},
      {16, "qwertyuiop[]", "QWERTYUIOP{}"},
      {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
      {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
  };
  for (const Row& row : rows) {
    for (int i = 0; row.plain[i] != 0; ++i) {
      if (uint8_t(row.plain[i]) == character || uint8_t(row.shifted[i]) == character)
        return uint8_t(row.first_scan + i);
    }
  }
  switch (character) {
    case 27: return 1;    // Esc
    case 8: return 14;    // Backspace
    case 9: return 15;    // Tab
    case 13: return 28;   // Enter
    case 10: return 28;   // Ctrl-Enter
    case ' ': return 57;
    case 127: return 14;  // Ctrl-Backspace
    default: break;
  }
  // Ctrl with a letter gives the letter's place in the alphabet.
  if (character >= 1 && character <= 26) return ScanCodeOf(uint8_t('a' + character - 1));
  return 0;
}

int Count() {
  const uint16_t head = Slot(ReadWord(HeadPointer));
  const uint16_t tail = Slot(ReadWord(TailPointer));
  const int span = BufferEnd - BufferStart;
  return ((tail - head + span) % span) / 2;
}

bool Full() { return Count() == Capacity; }
bool Empty() { return Count() == 0; }

std::optional<Key> Peek() {
  if (Empty()) return std::nullopt;
  const uint16_t word = ReadWord(Slot(ReadWord(HeadPointer)));
  return Key{uint8_t(word & 0xFF), uint8_t(word >> 8)};
}

std::optional<Key> Pop() {
  std::optional<Key> key = Peek();
  if (key) WriteWord(HeadPointer, Next(Slot(ReadWord(HeadPointer))));
  return key;
}

void RaiseBreak() { break_flag = true; }

bool TakeBreak() { return std::exchange(break_flag, false); }
bool BreakPending() { return break_flag; }

void WaitUntilKeyOrBreak() {
  while (Empty() && !BreakPending()) {
    host::Host& current = host::Current();
    current.Present();
    current.WaitForInput();
  }
}

void Poll() { host::Current().PollInput(); }

void ResetKeyboard() {
  EmptyBuffer();
  break_flag = false;
}

}  // namespace pc::keyboard
