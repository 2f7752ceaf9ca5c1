// Numbers as text, and random numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// Decimal, with "-" before a negative value, no leading blanks or zeros.
std::string IntegerToText(int32_t value);

struct Conversion {
  int32_t value = 0;
  int errorPosition = 0;  // 0 when the whole text is a number, else the position (from 1) of the first bad character
};
// Leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits to
// the end of the text. Anything else (an empty text too) is value 0 and the position of
// the first bad character.
Conversion TextToInteger(std::string_view text);

// Uniform from 0 to n - 1 (0 when n is 0).
uint16_t RandomBelow(uint16_t n);
// Seeds the generator from the time of day.
void SeedRandomFromClock();
uint32_t RandomSeed();
void SetRandomSeed(uint32_t seed);

}  // namespace runtime
