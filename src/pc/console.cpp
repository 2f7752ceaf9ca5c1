// The console as the BIOS's teletype output draws it, in text mode and over the picture
// in mode 13h. Its mirror on standard output follows the cursor's moves in a terminal's
// own terms: CR LF is one newline; a lone CR returns to the start of the line, so what
// follows overwrites it there as on the screen; Backspace moves back without erasing.
#include "pc/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/cp437.h"
#include "pc/font.h"
#include "pc/memory.h"
#include "pc/vga.h"

namespace pc::console {
namespace {

constexpr int CellSize = 8;  // of the graphics mode's character cells

struct Echo {
  bool on = true;
  bool carriage_return_pending = false;
  bool line_started = false;  // something stands on the terminal's current line
};

Echo echo;

void Emit(std::string_view text) {
  if (!echo.on) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void EmitPendingReturn() {
  if (echo.carriage_return_pending) {
    Emit("\r");
    echo.carriage_return_pending = false;
  }
}

void EmitNewline() {
  echo.carriage_return_pending = false;
  echo.line_started = false;
  Emit("\n");
  if (echo.on) std::fflush(stdout);
}

bool Graphics() { return vga::Mode() == vga::GraphicsMode; }

void ScrollUp() {
  if (Graphics()) {
    constexpr uint32_t row_bytes = vga::GraphicsWidth * CellSize;
    constexpr uint32_t shown = vga::GraphicsWidth * vga::GraphicsHeight;
    uint8_t* screen = &memory[Linear(VgaSegment, 0)];
    std::memmove(screen, screen + row_bytes, shown - row_bytes);
    std::memset(screen + shown - row_bytes, 0, row_bytes);
  } else {
    constexpr uint32_t row_bytes = vga::TextColumns * 2;
    uint8_t* screen = &memory[Linear(TextSegment, 0)];
    std::memmove(screen, screen + row_bytes, row_bytes * (vga::TextRows - 1));
    // The new row takes the current attribute, as a cleared screen does, so a coloured
    // background stays whole when the text scrolls.
    uint8_t* last = screen + row_bytes * (vga::TextRows - 1);
    for (int col = 0; col < vga::TextColumns; ++col) {
      last[col * 2] = ' ';
      last[col * 2 + 1] = vga::TextAttribute();
    }
  }
}

// The cursor as the console uses it: a column past the end wraps first, a row past the
// bottom is the bottom row, so every write stays on the screen.
vga::Cursor PlacedCursor() {
  vga::Cursor cursor = vga::GetCursor();
  cursor.col = std::max(cursor.col, 0);
  cursor.row = std::clamp(cursor.row, 0, vga::TextRows - 1);
  if (cursor.col >= vga::ConsoleColumns()) {
    cursor.col = 0;
    if (++cursor.row == vga::TextRows) {
      ScrollUp();
      cursor.row = vga::TextRows - 1;
    }
  }
  return cursor;
}

void LineFeed(vga::Cursor& cursor) {
  if (++cursor.row == vga::TextRows) {
    ScrollUp();
    cursor.row = vga::TextRows - 1;
  }
}

void DrawGlyph(uint8_t code, vga::Cursor cursor) {
  const uint8_t colour = vga::TextAttribute();
  const uint32_t glyph = Linear(FontSegment, uint16_t(FontOffset + code * 8));
  for (int r = 0; r < CellSize; ++r) {
    const uint8_t bits = memory[(glyph + uint32_t(r)) & (MemorySize - 1)];
    uint8_t* row = &memory[Linear(VgaSegment, uint16_t((cursor.row * CellSize + r) * vga::GraphicsWidth +
                                                       cursor.col * CellSize))];
    for (int k = 0; k < CellSize; ++k) row[k] = (bits & (0x80 >> k)) ? colour : 0;
  }
}

}  // namespace

void WriteChar(uint8_t code) {
  vga::Cursor cursor = PlacedCursor();
  const bool graphics = Graphics();
  switch (code) {
    case 13:
      cursor.col = 0;
      if (!graphics) echo.carriage_return_pending = true;
      break;
    case 10:
      LineFeed(cursor);
      if (!graphics) EmitNewline();
      break;
    case 8:
      if (cursor.col > 0) {
        --cursor.col;
        if (!graphics) {
          EmitPendingReturn();
          Emit("\b");
        }
      }
      break;
    case 7:
      break;
    default:
      if (graphics) {
        DrawGlyph(code, cursor);
      } else {
        const uint16_t cell = uint16_t((cursor.row * vga::TextColumns + cursor.col) * 2);
        Byte(TextSegment, cell) = code;
        Byte(TextSegment, uint16_t(cell + 1)) = vga::TextAttribute();
        EmitPendingReturn();
        Emit(Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&code), 1)));
        echo.line_started = true;
      }
      if (++cursor.col == vga::ConsoleColumns()) {
        cursor.col = 0;
        LineFeed(cursor);
        if (!graphics) EmitNewline();
      }
      break;
  }
  vga::SetCursor(cursor);
}

void Write(std::string_view cp437) {
  for (char c : cp437) WriteChar(uint8_t(c));
  if (echo.on) std::fflush(stdout);
}

void ClearTextScreen() {
  if (Graphics()) {
    // In mode 13h the console's screen is the picture.
    std::fill_n(memory.begin() + Linear(VgaSegment, 0), vga::GraphicsWidth * vga::GraphicsHeight, uint8_t{0});
  } else {
    for (int cell = 0; cell < vga::TextColumns * vga::TextRows; ++cell) {
      Byte(TextSegment, uint16_t(cell * 2)) = ' ';
      Byte(TextSegment, uint16_t(cell * 2 + 1)) = vga::TextAttribute();
    }
    // The terminal cannot be cleared in a transcript; a fresh line stands for it.
    if (echo.line_started) EmitNewline();
    echo.carriage_return_pending = false;
  }
  vga::SetCursor(vga::Cursor{});
}

void SetEchoToStdout(bool on) { echo.on = on; }

void ResetConsole() { echo = Echo{}; }

}  // namespace pc::console
