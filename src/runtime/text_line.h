// The rule by which text files split into lines, as one pure function: the run-time's text
// files read with it (runtime/text_file.cpp), and so does whatever must see a data file's
// lines as the game sees them without opening it (the recording's file checks, the tests).
//
// A line ends at a carriage return (a line feed right after it belongs to that line end),
// at a lone line feed, or where the text ends: at byte 26 or at the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace runtime {

struct TextLineScan {
  std::size_t textLength = 0;  // bytes of the line's text at the start of the bytes scanned
  std::size_t consumed = 0;    // bytes taken: the text and, when found, its line end
  bool lineEnded = false;      // the line is whole; false: it goes on in the bytes that follow
  bool textEnded = false;      // a byte 26 or the file's end: no line follows this one
};

// Scans the line that starts at bytes[0]. fileEndsAfter says that no byte follows these;
// otherwise a carriage return as the last byte is not consumed, since whether a line feed
// belongs to it is only known with the next byte. Byte 26 is never consumed.
TextLineScan ScanTextLine(std::span<const uint8_t> bytes, bool fileEndsAfter);

// Reads lines out of bytes held whole, as a text file reads them out of a file.
class TextLines {
 public:
  explicit TextLines(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // The line's first capacity characters; past the end of the text, an empty line.
  std::string Next(std::size_t capacity);

 private:
  std::span<const uint8_t> bytes_;
  bool ended_ = false;
};

}  // namespace runtime
