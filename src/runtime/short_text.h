// ShortText: a length-prefixed text of fixed capacity (1 to 255), one byte per character
// in code page 437. Assigning a longer text keeps its first Capacity characters.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

template <std::size_t Capacity>
struct ShortText {
  static_assert(Capacity >= 1 && Capacity <= 255);
  static constexpr std::size_t capacity = Capacity;

  uint8_t length = 0;
  std::array<char, Capacity> chars{};

  ShortText() = default;
  ShortText(std::string_view text) { Assign(text); }  // NOLINT: texts convert as in the game's language

  void Assign(std::string_view text) {
    length = uint8_t(std::min(text.size(), Capacity));
    std::copy_n(text.data(), length, chars.data());
  }
  std::string_view View() const { return {chars.data(), length}; }
  std::string Str() const { return std::string(View()); }
  bool Empty() const { return length == 0; }

  friend bool operator==(const ShortText& a, const ShortText& b) { return a.View() == b.View(); }
};
