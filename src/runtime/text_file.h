// Text files, for the scene list and the score table: lines that end in CR LF, read by the
// rule of runtime/text_line.h. Every failure stops the program with the failure report and
// the DOS error code (100 for a short read, 101 for a full disk).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/short_text.h"

namespace runtime {

struct TextFile {
  uint16_t handle = 0;
  bool open = false;
  bool writing = false;
  bool atTextEnd = false;       // byte 26 or the end of the file was reached
  bool atFileEnd = false;       // a read found no more bytes
  std::vector<uint8_t> buffer;  // read-ahead or pending output
  std::size_t position = 0;     // next byte of buffer to read
  std::string name;
};

void OpenTextFile(TextFile& file, std::string_view name);
void CreateTextFile(TextFile& file, std::string_view name);

// The line's first capacity characters; the rest of the line and its line end are skipped.
// Past the end of the text: an empty line, no failure.
std::string ReadTextLine(TextFile& file, std::size_t capacity);
template <std::size_t N>
void ReadTextLine(TextFile& file, ShortText<N>& text) { text.Assign(ReadTextLine(file, N)); }

void WriteTextLine(TextFile& file, std::string_view text);
void WriteIntegerLine(TextFile& file, int32_t value);
// Writes what is pending and closes.
void CloseTextFile(TextFile& file);

}  // namespace runtime
