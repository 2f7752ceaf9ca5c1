// Code page 437, the PC's character set, and its mapping to Unicode: the console uses it
// for its mirror on standard output, key scripts and the window for typed text, the dump
// for text.txt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

char32_t Cp437ToUnicode(uint8_t code);
std::optional<uint8_t> UnicodeToCp437(char32_t code_point);

// Bytes in code page 437 to UTF-8. Codes below 32 are shown as their symbols (1 is a
// smiling face) except the controls the console acts on, which callers handle first.
std::string Cp437ToUtf8(std::string_view cp437);
// UTF-8 to code page 437; nullopt when the text is not UTF-8 or has a character that the
// code page lacks.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

}  // namespace pc
