// The BIOS console: characters written at the cursor in the current display mode. The
// run-time services' console calls (runtime/) write through it at any time.
//
// Mode 3: the character and the text attribute go into the cell at the cursor; the cursor
// wraps at column 80 and the screen scrolls up at row 25. Every character is also written
// to standard output as UTF-8, so the terminal sees what the text screen shows.
// Mode 0x13: the character's 8 x 8 glyph is drawn into the cell at the cursor (40 x 25
// cells), lit pixels in the attribute's value, unlit pixels 0, so a Backspace echo erases.
// Controls: 13 carriage return, 10 line feed, 8 back one cell (no erase), 7 bell (nothing).
#pragma once

#include <cstdint>
#include <string_view>

namespace pc::console {

void WriteChar(uint8_t code);
void Write(std::string_view cp437);

// Blanks the text screen in the current attribute and homes the cursor.
void ClearTextScreen();

// Standard output echo of text-mode writes; on by default, tests may turn it off.
void SetEchoToStdout(bool on);

void ResetConsole();

}  // namespace pc::console
