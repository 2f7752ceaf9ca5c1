#include "runtime/numbers.h"

#include "pc/clock.h"

namespace runtime {
namespace {

// The generator's state: the last number it made.
uint32_t seed = 0;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

Conversion Bad(std::size_t index) { return {0, int(index + 1)}; }

}  // namespace

std::string IntegerToText(int32_t value) { return std::to_string(value); }

Conversion TextToInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return Bad(i);  // no digit at all: the end is where one was due

  // A decimal number must fit a signed 32-bit value; a hexadecimal one may use all 32
  // bits, so $FFFFFFFF is -1.
  const uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return Bad(i);
    magnitude = magnitude * (hex ? 16 : 10) + uint64_t(digit);
    if (magnitude > limit) return Bad(i);
  }
  uint32_t bits = uint32_t(magnitude);
  if (negative) bits = 0u - bits;
  return {int32_t(bits), 0};
}

// A full-period generator modulo 2^32 (multiplier 1664525, increment 1013904223). Its low
// bits repeat with short periods, so RandomBelow scales by the high bits instead of taking
// a remainder.
uint16_t RandomBelow(uint16_t n) {
  seed = seed * 1664525u + 1013904223u;
  return uint16_t((uint64_t(seed) * n) >> 32);
}

void SeedRandomFromClock() { seed = pc::clock::TimeOfDayMs(); }

uint32_t RandomSeed() { return seed; }
void SetRandomSeed(uint32_t value) { seed = value; }

}  // namespace runtime
