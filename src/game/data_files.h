// The scrambled or plain form of the data files, as FORMS.DAT knows it (files/data_forms.h),
// else told from their content, so that start-up unscrambles only what is scrambled and the
// quit scrambles only what is plain: a file left plain by an earlier end (a "File error!",
// a failure, a break) is used as it is.
// Called by the start-up and the quit, and by the recording's file checks, which take
// the files in the form the game reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A plain picture starts with the byte 10 and a version of 5 or more.
bool IsPlainPicture(std::span<const uint8_t> bytes);

// How much of a file reads as a score table, from its start: lines that end in CR LF, LF or
// a lone CR (the game reads all three, so a table saved by any editor counts), no control
// bytes but tabs, each score line present a number or blanks; a byte 26 ends the text.
struct TableReading {
  std::size_t wellFormedBytes = 0;  // the bytes before the first that breaks the form
  std::size_t lineEnds = 0;         // line ends among them
  std::size_t lines = 0;            // lines of the whole text, a last one without its end too
  bool whole = false;               // the whole text has the form
};
TableReading ReadAsTable(std::span<const uint8_t> bytes);
// A plain score file reads as a table whole, with at least two lines; an empty file is plain.
bool IsPlainScoreFile(std::span<const uint8_t> bytes);

// Whether the game takes these bytes of fileName as plain, judged by content alone (for a
// file FORMS.DAT does not know). A picture is plain when it starts as one. A score file is
// plain unless its unscrambled reading shows a table (an entry's three line ends, or the
// form to the file's end) and its plain reading is no table, or has fewer line ends: a
// table the game wrote stays plain with a byte 26 or a control byte in it, and a
// scrambled table is still known when its bytes happen to read like text.
bool IsPlainDataFile(std::string_view fileName, std::span<const uint8_t> bytes, std::string_view key);
// The bytes in the form start-up leaves them: unscrambled when the file is one of the
// ScrambledFiles, judged scrambled, and its unscrambled form is plain (or, for the score
// table, the better reading); else as they are.
std::vector<uint8_t> PlainForm(std::string_view fileName, std::vector<uint8_t> bytes, std::string_view key);

// The files that the game reads besides the score table: SCENES.DAT, the three screen
// pictures, CITY.PCX and every picture that the scene list (its bytes, if there is one)
// names, each once, in that order.
std::vector<std::string> FilesTheGameReads(std::optional<std::span<const uint8_t>> sceneList);

// Once at start-up, before the first UnscrambleIfScrambled: what FORMS.DAT knows of the
// files' forms (files/data_forms.h). A FORMS.DAT that cannot be read stops the program with
// the DOS error code and a line naming it.
void LoadKnownForms();
// Unscrambles the file only when it is scrambled (as known, else as judged, and then known
// from now on: FORMS.DAT is written before the file is touched); a missing file is left alone. A file that cannot be read or made plain
// stops the program with the DOS error code and a line naming the file, before anything
// reads it: going on would read a scrambled table and save garbage over it.
void UnscrambleIfScrambled(std::string_view fileName, std::string_view key);
// Scrambles the file only when it is plain (as known, else as judged). Returns 0, or the DOS error code that kept it
// plain (the file is left whole as it was).
uint16_t ScrambleIfPlain(std::string_view fileName, std::string_view key);

}  // namespace game
