// Console services: the text screen (and, in mode 13h, the BIOS's text over the picture).
// Every failure stops the program with the failure report; Ctrl-Break during output ends
// it with 255.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/short_text.h"

namespace runtime {

// At start the console makes sure the display is in a text mode (mode 3 unless it is in
// 0 to 3 or 7) and takes its colours from the screen at the cursor, blink off.
void StartConsole();

void ClearTextScreen();
// Column x, row y, counted from 1.
void MoveCursor(uint8_t x, uint8_t y);
// Foreground colour 0 to 15; the background bits of the attribute stay.
void SetTextColour(uint8_t colour);

void WriteConsoleText(std::string_view text);
void WriteConsoleLine(std::string_view text);

// Reads a line typed at the cursor: printable keys are stored and echoed in the text
// colour (in graphics modes too), Backspace deletes one, Esc all, Enter ends, extended
// keys do nothing; at most 126 characters. The result keeps its first capacity characters.
std::string ReadConsoleLine(std::size_t capacity);
template <std::size_t N>
void ReadConsoleLine(ShortText<N>& text) { text.Assign(ReadConsoleLine(N)); }

// Skips blanks and empty lines, reads one word (up to 32 characters) and converts it like
// TextToInteger; the rest of the line is dropped. The low 16 bits, signed. A word that is
// not a number stops the program with failure 106.
int16_t ReadConsoleInteger();

void ResetConsoleServices();

}  // namespace runtime
