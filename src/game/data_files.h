// The scrambled or plain form of the data files, told from their content, so that start-up
// unscrambles only what is scrambled and the quit scrambles only what is plain: a file
// left plain by an earlier end (a "File error!", a failure, a break) is used as it is.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace game {

// A plain picture starts with the byte 10 and a version of 5 or more.
bool IsPlainPicture(std::span<const uint8_t> bytes);
// A plain score file is text (line ends CR LF or LF, nothing after a byte 26 counts) with
// at least two lines, and each score line present holds a number or nothing but blanks.
// An empty file is plain.
bool IsPlainScoreFile(std::span<const uint8_t> bytes);
// Picks the test by the file's name: SCORES.DAT is a score file, the rest are pictures.
bool IsPlainDataFile(std::string_view fileName, std::span<const uint8_t> bytes);

// Unscrambles the file only when it is not plain and its unscrambled form is; a missing
// or unreadable file is left alone.
void UnscrambleIfScrambled(std::string_view fileName, std::string_view key);
// Scrambles the file only when it is plain.
void ScrambleIfPlain(std::string_view fileName, std::string_view key);

}  // namespace game
