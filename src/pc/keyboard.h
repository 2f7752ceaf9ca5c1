// The BIOS keyboard buffer, in the BIOS data area as the PC keeps it: 16 words at
// 0040:001E, head at 0040:001A, tail at 0040:001C. One slot always stays empty, so the
// buffer holds 15 keys. A key is a word: character code low, scan code high. A key that
// makes no character (an arrow, a function key) has character 0.
//
// Ctrl-Break is not a key: it raises the break flag. Hosts put keys in and raise the break
// through the host door (host::TypeKey, host::TypeBreak), where a recorder listens; the
// game takes them out here, through the run-time services' WaitKey and KeyWaiting.
#pragma once

#include <cstdint>
#include <optional>

namespace pc::keyboard {

inline constexpr int Capacity = 15;

struct Key {
  uint8_t character = 0;
  uint8_t scan = 0;
};

// Puts a key in the buffer; false (and the key is lost) when the buffer is full.
bool Push(Key key);
// The scan code that a US keyboard gives with a character (0 for none): '1' is 2, 'q' 16.
uint8_t ScanCodeOf(uint8_t character);
bool Full();
bool Empty();
int Count();
std::optional<Key> Peek();
std::optional<Key> Pop();

void RaiseBreak();
// True once after RaiseBreak.
bool TakeBreak();
bool BreakPending();

// Waits, through the host, until a key is in the buffer or a break is raised.
void WaitUntilKeyOrBreak();
// Lets the host deliver what has arrived, without waiting.
void Poll();

void ResetKeyboard();

}  // namespace pc::keyboard
