#include "app/end_screen.h"

#include <string>

#include "app/exit_codes.h"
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
  if (exit_code == 255) return {"ended: Ctrl-Break", true};
  return {"ended with code " + std::to_string(exit_code), false};
}

std::string ExplainEnd(int exit_code) {
  switch (exit_code) {
    case 0: {
      // "File error!" ends with 0 as the quit does; the line it left tells them apart.
      const std::string line = LastTextLine();
      if (line.empty() || line == LastCreditsLine) return "The game has ended.";
      return "The game stopped with \"" + pc::Cp437ToUtf8(line) + "\": a picture could not be loaded.";
    }
    case 100: return "A data file was shorter than it should be (error 100).";
    case 101: return "The disk is full (error 101).";
    case 106: return "That was not a number (error 106).";
    case 203: return "The game ran out of memory (error 203).";
    case 255: return "The game was broken off (Ctrl+Break).";
    case ExitDataDiffers: return "The recording was not replayed.";
    case ExitSoftware: return "The program failed.";
    case ExitCannotCreate: return "The replay could not make its copy of the data.";
    default: return "A file step failed: DOS error " + std::to_string(exit_code) + ".";
  }
}

}  // namespace app
