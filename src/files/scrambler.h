// The scrambler that keeps four data files unreadable at rest: every byte XORed with the
// key stream L, c1, c2, ..., cL, c1, ... (L the key's length), so one call both scrambles
// and unscrambles.
#pragma once

#include <string_view>

namespace files {

// The build's key (the CMake setting WYRMBIT_SCRAMBLE_KEY).
std::string_view ScrambleKey();

bool ScrambleFile(std::string_view fileName, std::string_view key);
bool UnscrambleFile(std::string_view fileName, std::string_view key);

}  // namespace files
