// Links: a recording small enough for the fragment of a page's address (SITE/#g=...), which
// a fragment keeps from the web server. A link carries what decides the session and nothing
// else: no comments, the data files named by one hash of the whole set (with a short tag of
// each file, so that a refusal can name the file that differs), the starting hall of fame
// only where it is not the shipped one, and the keys with their times and frames. The
// compact bytes are deflated (raw deflate) and written in base64url.
//
// The compact form, every number a LEB128 varint unless said otherwise:
//   'w' 2                        magic and format
//   version                      length, then its bytes
//   seed
//   data hash                    8 bytes, little-endian (DataSetHash)
//   file count, then a 2-byte tag of each file, little-endian (FileTag)
//   scores kind                  0 none, 1 the shipped table, 2 its own: length, then the
//                                bytes XOR the shipped table's (zero past its end)
//   day                          0, or the day of a game of the day + 1 (days since 1970-01-01)
//   house rules                  1 byte: 1 push-down, 2 last-scene, 4 capital-q (format 2 on;
//                                a link of format 1 played under none)
//   key count, then columns: each key's ms since the one before; each key (the character,
//   and for 0 the scan code, and for scan 0 one byte: 1 a Ctrl-Break, 0 the key <ext:0>);
//   each key's frame delays since the one before
//   end                          ms and frame delays after the last key, the exit code
//   check                        4 bytes: the low half of the FNV-1a 64 of all bytes before
//
// The columns put alike bytes together, which is what deflate finds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/recording.h"
#include "host/script/key_script.h"
#include "scores/house_rules.h"

namespace app::link {

inline constexpr std::string_view FragmentPrefix = "#g=";

// One hash of every file that the game reads, in the order the recording lists them.
uint64_t DataSetHash(std::span<const recording::FileCheck> files);
// A file's short tag: enough to say which file of a set differs, not to vouch for it.
uint16_t FileTag(const recording::FileCheck& file);

struct LinkGame {
  std::string version;
  uint32_t seed = 0;
  uint64_t data_hash = 0;
  std::vector<uint16_t> file_tags;
  std::optional<std::vector<uint8_t>> scores;  // as on disk at the start; none: no SCORES.DAT
  std::optional<int32_t> day;                  // a game of the day: days since 1970-01-01
  scores::HouseRules house_rules;              // what it was played under
  std::vector<host::script::ScriptEvent> keys;
  uint64_t end_ms = 0;      // the clock at the session's end
  uint64_t end_delays = 0;  // the frame delays then
  int end_code = 0;
};

// The recording's session as a link's game. The recording's last line gives its end (the
// script's end time; the frames and the code from its note).
LinkGame FromRecording(const recording::Recording& recording, std::string_view text);

// shipped_scores: the shipped SCORES.DAT, which a link names instead of carrying it.
std::vector<uint8_t> EncodeCompact(const LinkGame& game, std::span<const uint8_t> shipped_scores);

struct Decoded {
  LinkGame game;
  std::string error;  // one line; empty when the bytes are a whole link
};
Decoded DecodeCompact(std::span<const uint8_t> bytes, std::span<const uint8_t> shipped_scores);

// Raw deflate, as the page's CompressionStream("deflate-raw") makes and reads it; in the
// desktop's builds only (zlib).
std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes);
// None when bytes are not a whole raw deflate stream, or inflate past limit bytes.
std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> bytes, size_t limit);

std::string Base64Url(std::span<const uint8_t> bytes);
// None when text holds anything but base64url's letters (or a length no encoding gives).
std::optional<std::vector<uint8_t>> FromBase64Url(std::string_view text);

// The base64url text of a link: what follows "#g=" in an address, or the whole text when it
// has no "#g=". Surrounding white space is ignored.
std::string_view LinkPayload(std::string_view link);

// A day (days since 1970-01-01) as "YYYY-MM-DD".
std::string DayName(int32_t day);

}  // namespace app::link
