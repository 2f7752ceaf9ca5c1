// What the game knows of the form (plain or scrambled) of its data files: FORMS.DAT in the
// data directory lists, for each file the game has made plain, the size and the FNV-1a 64
// checksum of its plain form. Toggling a file never changes what its line says, since a
// file matches the line as it is when plain and toggled when scrambled; so the line is
// written only when a file's plain content is new to the game (the first start in a
// directory, a save of the score table), and always before that content reaches the file.
// A kill at any point leaves each file in a form that a line names, and a file that no
// line names (data copied in, a file edited by hand) is left to be judged by its content.
//
// Called by the start-up and the quit (game/data_files.cpp) and by the score table's save.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

inline constexpr std::string_view FormsFileName = "FORMS.DAT";

// The size and the FNV-1a 64 checksum of a file's bytes, taken block by block.
struct FileDigest {
  uint64_t size = 0;
  uint64_t fnv1a64 = 0xcbf29ce484222325ull;
  void Add(std::span<const uint8_t> bytes);
  bool operator==(const FileDigest&) const = default;
};

enum class Form : uint8_t { Unknown, Plain, Scrambled };

// A file's digests as it is and as toggled with key, and its first `limit` bytes as it is.
struct FileReading {
  FileDigest asIs;
  FileDigest toggled;
  std::vector<uint8_t> start;
};
// Reads the file whole. Returns 0, or the DOS code of the failure (2 for a missing file).
uint16_t ReadFileForms(std::string_view fileName, std::string_view key, std::size_t limit, FileReading& reading);

// Reads FORMS.DAT into memory; a missing one knows nothing, lines it cannot read are
// skipped. Returns 0 or the DOS code that kept it from being read.
uint16_t LoadDataForms();
// The form that FORMS.DAT names for a file read so: Unknown when no line names either form,
// or when both forms are named (only a hand-made list could do that).
Form KnownForm(std::string_view fileName, const FileReading& reading);
// From now on plain is the one plain form known of fileName, in memory; true when this
// changed what is known.
bool KnowPlainForm(std::string_view fileName, const FileDigest& plain);
// Writes what is known to FORMS.DAT whole (a work file put in its place). Returns 0 or the
// DOS code of the failure; FORMS.DAT is then as it was.
uint16_t SaveDataForms();
// Before the bytes of newFile take fileName's place: their digest is known beside the one
// of fileName now, and written, so that a kill before or after the replace finds either.
// Returns 0 or the DOS code of the failure.
uint16_t KnowNextPlainForm(std::string_view fileName, std::string_view newFile);

void ResetDataForms();

}  // namespace files
