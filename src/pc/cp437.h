// Code page 437, the PC's character set, and its mapping to Unicode: the console uses it
// for its mirror on standard output, key scripts and the hosts for typed text, the dump
// for text.txt. DecodeUtf8 is the one reader of UTF-8 for all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The first character of a UTF-8 text: its code point and the bytes it spans. A malformed
// one (a stray continuation byte, a sequence cut short, an overlong form, a surrogate,
// beyond U+10FFFF) has no code point and spans its first byte and the continuation bytes
// after it, so a reader that skips it goes on at the next character. Empty text: length 0.
struct Utf8Char {
  std::optional<char32_t> code_point;
  size_t length = 0;
};
Utf8Char DecodeUtf8(std::string_view utf8);

char32_t Cp437ToUnicode(uint8_t code);
std::optional<uint8_t> UnicodeToCp437(char32_t code_point);

// Bytes in code page 437 to UTF-8. Codes below 32 are shown as their symbols (1 is a
// smiling face) except the controls the console acts on, which callers handle first.
std::string Cp437ToUtf8(std::string_view cp437);
// UTF-8 to code page 437; nullopt when the text is not UTF-8 or has a character that the
// code page lacks.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

}  // namespace pc
