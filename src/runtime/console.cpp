#include "runtime/console.h"

#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/vga.h"
#include "runtime/keyboard.h"
#include "runtime/numbers.h"
#include "runtime/services.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyEscape = 27;
constexpr std::size_t MaxLineLength = 126;
constexpr std::size_t MaxWordLength = 32;

bool IsBlank(char c) { return uint8_t(c) <= ' '; }

// Output looks for a break first, as the keyboard does, so a break typed while the
// program only writes still ends it.
void Output(std::string_view text) {
  pc::keyboard::Poll();
  StopOnBreak();
  pc::console::Write(text);
}

// Blanks the cell before the cursor and leaves the cursor on it. A typed line longer than
// the screen is wide wraps, so the cell before column 0 is the last of the row above.
void EraseBehindCursor() {
  pc::vga::Cursor cursor = pc::vga::GetCursor();
  if (cursor.col > 0) {
    Output("\b \b");
    return;
  }
  if (cursor.row == 0) return;
  pc::vga::Cursor previous{pc::vga::ConsoleColumns() - 1, cursor.row - 1};
  pc::vga::SetCursor(previous);
  Output(" ");
  pc::vga::SetCursor(previous);
}

// The console's line editor, whole: up to 126 characters, Enter ends and is echoed as a
// line end.
std::string EditLine() {
  std::string line;
  for (;;) {
    uint8_t key = WaitKey();
    if (key == 0) {
      WaitKey();  // the extended key's scan code: no editing key
      continue;
    }
    if (key == KeyEnter) {
      Output("\r\n");
      return line;
    }
    if (key == KeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        EraseBehindCursor();
      }
    } else if (key == KeyEscape) {
      while (!line.empty()) {
        line.pop_back();
        EraseBehindCursor();
      }
    } else if (key >= ' ' && line.size() < MaxLineLength) {
      line.push_back(char(key));
      Output(std::string_view(&line.back(), 1));
    }
  }
}

}  // namespace

void StartConsole() {
  uint8_t mode = pc::vga::Mode();
  if (mode > 3 && mode != 7) pc::vga::SetMode(pc::vga::TextMode);
  pc::vga::Cursor cursor = pc::vga::GetCursor();
  uint16_t cell = uint16_t(cursor.row * pc::vga::ConsoleColumns() + cursor.col);
  uint8_t attribute = pc::Byte(pc::TextSegment, uint16_t(cell * 2 + 1));
  // Bit 7 is taken as a bright background rather than blinking, so it is dropped here.
  pc::vga::SetTextAttribute(uint8_t(attribute & 0x7F));
}

void ClearTextScreen() { pc::console::ClearTextScreen(); }

// A place off the screen leaves the cursor where it is: the next output then still lands
// on the screen.
void MoveCursor(uint8_t x, uint8_t y) {
  if (x < 1 || y < 1 || x > pc::vga::ConsoleColumns() || y > pc::vga::TextRows) return;
  pc::vga::SetCursor({x - 1, y - 1});
}

void SetTextColour(uint8_t colour) {
  pc::vga::SetTextAttribute(uint8_t((pc::vga::TextAttribute() & 0xF0) | (colour & 0x0F)));
}

void WriteConsoleText(std::string_view text) { Output(text); }

void WriteConsoleLine(std::string_view text) {
  Output(text);
  Output("\r\n");
}

std::string ReadConsoleLine(std::size_t capacity) {
  std::string line = EditLine();
  if (line.size() > capacity) line.resize(capacity);
  return line;
}

int16_t ReadConsoleInteger() {
  for (;;) {
    std::string line = EditLine();
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size()) continue;  // a blank line is no answer: wait for the next
    std::size_t end = start;
    while (end < line.size() && end - start < MaxWordLength && !IsBlank(line[end])) ++end;
    Conversion number = TextToInteger(std::string_view(line).substr(start, end - start));
    if (number.errorPosition != 0) StopWithFailure(failure::BadNumber, location::ReadConsoleInteger);
    return int16_t(uint16_t(uint32_t(number.value)));
  }
}

// The console keeps no state of its own: the attribute and the cursor are the adapter's.
void ResetConsoleServices() {}

}  // namespace runtime
