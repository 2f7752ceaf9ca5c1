/*
 * Finds where a text line ends in a run of bytes; TextLines repeats that scan over bytes held
 * whole, dropping what each scan consumed.
 */
#include "runtime/text_line.h"

#include <algorithm>

namespace runtime {
namespace {

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t TextEnd = 26;  // Ctrl-Z: nothing after it is text

}  // namespace

TextLineScan ScanTextLine(std::span<const uint8_t> bytes, bool fileEndsAfter) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    switch (bytes[i]) {
      case TextEnd: return {i, i, true, true};
      case LineFeed: return {i, i + 1, true, false};
      case CarriageReturn:
        // The bytes A, B, CR, LF give textLength 2 and consumed 4; with another byte in place of
        // the LF, consumed is 3.
        if (i + 1 < bytes.size()) return {i, bytes[i + 1] == LineFeed ? i + 2 : i + 1, true, false};
        if (fileEndsAfter) return {i, i + 1, true, false};
        return {i, i, false, false};
      default: break;
    }
  }
  return {bytes.size(), bytes.size(), fileEndsAfter, fileEndsAfter};
}

std::string TextLines::Next(std::size_t capacity) {
  if (ended_) return {};
  // Passing true makes each scan end a line, so one call is enough.
  const TextLineScan scan = ScanTextLine(bytes_, true);
  std::string line(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(std::min(scan.textLength, capacity)));
  bytes_ = bytes_.subspan(scan.consumed);
  ended_ = scan.textEnded;
  return line;
}

}  // namespace runtime
