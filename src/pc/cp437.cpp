/*
 * Converts between code page 437 bytes, code points and UTF-8, using one 256-entry table built at
 * compile time and a sorted copy of it for the reverse lookup. Going out, each byte is looked up
 * and encoded by AppendUtf8; coming in, DecodeUtf8 takes one character at a time off the front and
 * UnicodeToCp437 finds its code. A round trip through UTF-8 keeps every code but 0, which goes out
 * as a space and so comes back as 32.
 */
#include "pc/cp437.h"

#include <cstddef>
#include <algorithm>
#include <array>
#include <utility>

namespace pc {
namespace {

// Codes 0..31 and 127..255 as the PC's display draws them; 32..126 are ASCII.
constexpr char16_t low_symbols[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Starts at code 127, so code c stands at index c - 127: 0xE1 (225) is index 98, U+00DF.
constexpr char16_t high_symbols[129] = {
    0x2302,                                                          // 7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

constexpr std::array<char32_t, 256> MakeTable() {
  std::array<char32_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (c < 32) table[size_t(c)] = low_symbols[c];
    else if (c < 127) table[size_t(c)] = char32_t(c);
    else table[size_t(c)] = high_symbols[c - 127];
  }
  return table;
}

constexpr std::array<char32_t, 256> table = MakeTable();

// (code point, code) sorted by code point, for the way back.
using Reverse = std::array<std::pair<char32_t, uint8_t>, 256>;
// Built and sorted on the first call, then shared by all later ones.
const Reverse& ReverseTable() {
  static const Reverse reverse = [] {
    Reverse r{};
    for (int c = 0; c < 256; ++c) r[size_t(c)] = {table[size_t(c)], uint8_t(c)};
    std::sort(r.begin(), r.end());
    return r;
  }();
  return reverse;
}

// Three bytes are enough because the table is filled from 16-bit values; a code point above U+FFFF
// would need a fourth. U+2592 becomes E2 96 92.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) { return table[code]; }

std::optional<uint8_t> UnicodeToCp437(char32_t code_point) {
  // The controls are themselves: a typed or stored line end stays a line end.
  if (code_point < 0x20 || code_point == 0x7F) return uint8_t(code_point);
  const Reverse& reverse = ReverseTable();
  // Pairs compare by code point first, and 0 is the lowest code, so the search cannot land past a
  // matching entry.
  auto it = std::lower_bound(reverse.begin(), reverse.end(), std::pair<char32_t, uint8_t>{code_point, 0});
  if (it != reverse.end() && it->first == code_point) return it->second;
  // Look-alikes a keyboard or an editor may give for the Greek letters of the code page.
  switch (code_point) {
    case 0x03B2: return uint8_t(0xE1);  // beta for the sharp s
    case 0x03BC: return uint8_t(0xE6);  // mu for the micro sign
    case 0x2126: return uint8_t(0xEA);  // ohm sign for omega
    default: return std::nullopt;
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    // char may be signed; without the cast, codes from 128 up could index before the table.
    const char32_t cp = table[uint8_t(c)];
    AppendUtf8(out, cp == 0 ? U' ' : cp);
  }
  return out;
}

Utf8Char DecodeUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The end of the text counts as no continuation, so a sequence cut short fails without reading
  // past it.
  const auto is_continuation = [&utf8](size_t k) { return k < utf8.size() && (uint8_t(utf8[k]) & 0xC0) == 0x80; };
  const auto malformed = [&] {
    // Starting at 1 guarantees progress. For E2 82 41 the length is 2, and the next read begins at
    // 41.
    size_t length = 1;
    while (is_continuation(length)) ++length;
    return Utf8Char{std::nullopt, length};
  };
  const auto lead = uint8_t(utf8[0]);
  size_t extra = 0;
  char32_t cp = 0;
  // The smallest code point that needs this many bytes; anything lower is an overlong form. C0 AF
  // decodes to 0x2F, below 0x80, and is refused.
  char32_t minimum = 0;
  if (lead < 0x80) {
    return {lead, 1};
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return malformed();
  }
  for (size_t k = 1; k <= extra; ++k) {
    if (!is_continuation(k)) return malformed();
    // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (uint8_t(utf8[k]) & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return malformed();
  return {cp, extra + 1};
}

// All or nothing: one bad character discards what was converted before it. Empty text gives an
// empty string, not nullopt.
std::optional<std::string> Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const Utf8Char next = DecodeUtf8(utf8);
    if (!next.code_point) return std::nullopt;
    const std::optional<uint8_t> code = UnicodeToCp437(*next.code_point);
    if (!code) return std::nullopt;
    out += char(*code);
    // The length is at least 1 for text that is not empty, so the loop ends.
    utf8.remove_prefix(next.length);
  }
  return out;
}

}  // namespace pc
