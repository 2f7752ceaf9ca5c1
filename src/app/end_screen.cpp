#include "app/end_screen.h"

#include <string>

#include "pc/cp437.h"
#include "pc/memory.h"
#include "pc/vga.h"

namespace app {
namespace {

// The orderly quit writes the credits last; their last line tells that end from the others
// that end with 0 ("File error!").
constexpr std::string_view LastCreditsLine = "GRAPHICS: KaLo";

// The line the program wrote last in text mode: the cursor's row, or the one above when a
// line end has just moved the cursor to a fresh row. Trailing blanks cut; code page 437.
std::string LastTextLine() {
  if (pc::vga::Mode() != pc::vga::TextMode) return {};
  const pc::vga::Cursor cursor = pc::vga::GetCursor();
  const int row = cursor.col == 0 && cursor.row > 0 ? cursor.row - 1 : cursor.row;
  std::string line;
  for (int col = 0; col < pc::vga::TextColumns; ++col) {
    line += char(pc::Byte(pc::TextSegment, uint16_t((row * pc::vga::TextColumns + col) * 2)));
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
  return line;
}

}  // namespace

host::EndScreen DescribeEnd(int exit_code) {
  const std::string line = LastTextLine();
  if (exit_code == 0) {
    if (line == LastCreditsLine) return {"ended", true};
    return {line.empty() ? "ended" : "ended: " + pc::Cp437ToUtf8(line), false};
  }
  if (exit_code == host::ExitStopped) return {"ended: Ctrl-Break", true};
  return {"ended with code " + std::to_string(exit_code), false};
}

}  // namespace app
