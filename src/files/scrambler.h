// The scrambler that keeps four data files unreadable at rest: every byte XORed with the
// key stream L, c1, c2, ..., cL, c1, ... (L the key's length), so one call both scrambles
// and unscrambles. The start-up and the quit call it through game/data_files.h; the
// stream alone (ToggleBytes) serves whatever must see a file's other form in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace files {

// The build's key (the CMake setting WYRMBIT_SCRAMBLE_KEY).
std::string_view ScrambleKey();

// XORs bytes that stand at byte `position` of a file with the key stream there. An empty
// key leaves them as they are.
void ToggleBytes(std::span<uint8_t> bytes, std::string_view key, uint64_t position = 0);
void ToggleBytes(std::string& bytes, std::string_view key, uint64_t position = 0);

// True when the whole file was transformed; false leaves the file as it was.
bool ScrambleFile(std::string_view fileName, std::string_view key);
bool UnscrambleFile(std::string_view fileName, std::string_view key);
// Why the last ScrambleFile returned false: a DOS error code, 101 for a disk that took fewer
// bytes than written, 203 for no heap room; 0 after one that succeeded.
uint16_t ScrambleFailure();

// The name of the file in which ScrambleFile builds the new form of fileName (NAME.$$$).
std::string WorkFileName(std::string_view fileName);

// Forgets the last failure; game::ResetGame calls it, so a new game starts from none.
void ResetScrambler();

}  // namespace files
