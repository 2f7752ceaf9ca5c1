/*
 * Packs a recorded session into the compact bytes of a link and unpacks them again, and turns
 * bytes into address-ready text and back. FromRecording fills a LinkGame from a parsed recording
 * and its raw text, EncodeCompact writes it field by field, and DecodeCompact reads the same
 * fields in the same order through Reader, so a change of layout has to be made in both. Both also
 * need the same shipped score table, because a link may name that table or store only its
 * differences from it.
 */
#include "app/link.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <system_error>

namespace app::link {
namespace {

constexpr uint8_t Magic = 'w';
constexpr uint8_t Format = 2;
// Links of format 1 were made before house rules: they played under none.
constexpr uint8_t FormatWithoutHouseRules = 1;

// One bit each, so that a link carries them in a byte.
uint8_t HouseRuleBits(const scores::HouseRules& rules) {
  // The bit order is part of the link format: pushDown with capitalQ gives 1 + 4 = 5. A fourth
  // rule also needs the limit of 7 in DecodeCompact raised.
  return uint8_t((rules.pushDown ? 1 : 0) | (rules.lastScene ? 2 : 0) | (rules.capitalQ ? 4 : 0));
}
constexpr uint64_t LongestVarint = 10;  // bytes of a 64-bit LEB128

// Seven bits go out at a time, lowest first, with the high bit set while more follow: 300 becomes
// AC 02 in hex. Zero still takes one byte, which Reader::Count relies on.
void PutVarint(std::vector<uint8_t>& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(uint8_t(value | 0x80));
    value >>= 7;
  }
  out.push_back(uint8_t(value));
}

void PutLittle(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Reads the compact form front to back; the first failure sticks, and every read after it
// gives 0, so a decoder checks once per part instead of after every number.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Failed() const { return failed_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

  // Joins the seven-bit groups, lowest first: AC 02 in hex gives 0x2C + (2 << 7) = 300. A tenth
  // byte that still announces another is a failure, which keeps the shift at 63 or less.
  uint64_t Varint() {
    uint64_t value = 0;
    for (uint64_t i = 0; i < LongestVarint; ++i) {
      const uint8_t byte = Byte();
      if (failed_) return 0;
      value |= uint64_t(byte & 0x7F) << (7 * i);
      if ((byte & 0x80) == 0) return value;
    }
    failed_ = true;
    return 0;
  }
  uint8_t Byte() {
    if (failed_ || at_ >= bytes_.size()) {
      failed_ = true;
      return 0;
    }
    return bytes_[at_++];
  }
  uint64_t Little(int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t(Byte()) << (8 * i);
    return value;
  }
  // count bytes, if that many are left.
  std::span<const uint8_t> Bytes(uint64_t count) {
    // Comparing with the bytes left, instead of adding count to at_, keeps a huge count from
    // overflowing. at_ never passes the size, so the subtraction cannot wrap.
    if (failed_ || count > bytes_.size() - at_) {
      failed_ = true;
      return {};
    }
    const auto taken = bytes_.subspan(at_, size_t(count));
    at_ += size_t(count);
    return taken;
  }
  // A count of things of at least one byte each, which cannot be more than the bytes left.
  uint64_t Count() {
    // This bounds the resize calls in DecodeCompact by the link's own length: a count of a billion
    // in a 200-byte link fails here and gives 0.
    const uint64_t count = Varint();
    if (count > bytes_.size() - at_) failed_ = true;
    return failed_ ? 0 : count;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool failed_ = false;
};

uint32_t Check(std::span<const uint8_t> bytes) { return uint32_t(recording::Fnv1a64(bytes)); }

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "# end: exit 255 at t=9126 d=303", the last line a recorder writes.
void ReadEndNote(std::string_view text, LinkGame& game) {
  constexpr std::string_view Note = "# end: exit ";
  // Searches from the back, so the last note counts. The sample above gives code 255 and 303
  // delays; a note that does not parse leaves the values FromRecording has already set. The time
  // is not taken from it, as end_ms comes from the script.
  const size_t at = text.rfind(Note);
  if (at == std::string_view::npos) return;
  std::string_view rest = text.substr(at + Note.size());
  rest = rest.substr(0, rest.find_first_of("\r\n"));
  const size_t t = rest.find(" at t=");
  const size_t d = rest.find(" d=");
  if (t == std::string_view::npos || d == std::string_view::npos || d < t) return;
  const auto code = ParseNumber<int>(rest.substr(0, t));
  const auto delays = ParseNumber<uint64_t>(rest.substr(d + 3));
  if (!code || !delays || *code < 0 || *code > 255) return;
  game.end_code = *code;
  game.end_delays = *delays;
}

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int AlphabetIndex(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

}  // namespace

uint64_t DataSetHash(std::span<const recording::FileCheck> files) {
  std::vector<uint8_t> text;
  for (const recording::FileCheck& file : files) {
    // The zero byte ends the name and the rest of a record has a fixed length, so fields cannot
    // run into each other. Another layout would give other hashes, and links already made would no
    // longer match.
    text.insert(text.end(), file.name.begin(), file.name.end());
    text.push_back(0);
    text.push_back(file.present ? 1 : 0);
    PutLittle(text, file.size, 8);
    PutLittle(text, file.fnv1a64, 8);
  }
  return recording::Fnv1a64(text);
}

uint16_t FileTag(const recording::FileCheck& file) {
  return uint16_t(DataSetHash(std::span(&file, 1)) >> 48);
}

LinkGame FromRecording(const recording::Recording& recording, std::string_view text) {
  LinkGame game;
  game.version = recording.header.version;
  game.seed = recording.header.seed;
  game.data_hash = DataSetHash(recording.header.files);
  for (const recording::FileCheck& file : recording.header.files) game.file_tags.push_back(FileTag(file));
  game.scores = recording.header.scores;
  game.day = recording.header.day;
  game.house_rules = recording.header.house_rules;
  game.keys = recording.script.events;
  game.end_ms = recording.script.end_ms;
  // A recording cut off by a kill has no end line: it ends as a key script would.
  game.end_code = 254;
  // The last key's frame count serves when there is no readable end note. ReadEndNote has to run
  // after these assignments, since it overwrites both the code and the delays.
  game.end_delays = game.keys.empty() ? 0 : game.keys.back().after_delays;
  ReadEndNote(text, game);
  return game;
}

std::vector<uint8_t> EncodeCompact(const LinkGame& game, std::span<const uint8_t> shipped_scores) {
  std::vector<uint8_t> out = {Magic, Format};
  PutVarint(out, game.version.size());
  out.insert(out.end(), game.version.begin(), game.version.end());
  PutVarint(out, game.seed);
  PutLittle(out, game.data_hash, 8);
  PutVarint(out, game.file_tags.size());
  for (uint16_t tag : game.file_tags) PutLittle(out, tag, 2);
  if (!game.scores) {
    out.push_back(0);
  } else if (std::equal(game.scores->begin(), game.scores->end(), shipped_scores.begin(), shipped_scores.end())) {
    out.push_back(1);
  } else {
    out.push_back(2);
    PutVarint(out, game.scores->size());
    for (size_t i = 0; i < game.scores->size(); ++i) {
      // Bytes equal to the shipped table's become 0, and runs of zeros deflate well. The same XOR
      // in DecodeCompact restores them; past the shipped table's end a byte goes in as it is.
      out.push_back(uint8_t((*game.scores)[i] ^ (i < shipped_scores.size() ? shipped_scores[i] : 0)));
    }
  }
  // Adding 1 leaves 0 free to mean no day, so day 0 is written as 1. Widening first keeps the
  // largest int32_t from overflowing.
  PutVarint(out, game.day ? uint64_t(int64_t(*game.day) + 1) : 0);
  out.push_back(HouseRuleBits(game.house_rules));
  PutVarint(out, game.keys.size());
  uint64_t ms = 0;
  uint64_t delays = 0;
  // Only differences are written: keys at 1000, 1150 and 1150 ms give 1000, 150 and 0.
  for (const auto& key : game.keys) {
    PutVarint(out, key.at_ms - ms);
    ms = key.at_ms;
  }
  for (const auto& key : game.keys) {
    const bool is_break = key.kind == host::script::ScriptEvent::Kind::Break;
    out.push_back(is_break ? 0 : key.key.character);
    // A key with a character is done after one byte. Without one, scan code 72 gives 0, 72; a
    // break gives 0, 0, 1; a key with both zero gives 0, 0, 0.
    if (!is_break && key.key.character != 0) continue;
    out.push_back(is_break ? 0 : key.key.scan);
    if (is_break || key.key.scan == 0) out.push_back(is_break ? 1 : 0);
  }
  for (const auto& key : game.keys) {
    PutVarint(out, key.after_delays - delays);
    delays = key.after_delays;
  }
  PutVarint(out, game.end_ms - ms);
  // The minimum keeps the difference from wrapping below zero when the end note gives fewer frame
  // delays than the last key has.
  PutVarint(out, game.end_delays - std::min(delays, game.end_delays));
  PutVarint(out, uint64_t(game.end_code));
  // Check is worked out before PutLittle appends, so it covers the bytes so far and not itself.
  PutLittle(out, Check(out), 4);
  return out;
}

Decoded DecodeCompact(std::span<const uint8_t> bytes, std::span<const uint8_t> shipped_scores) {
  Decoded decoded;
  LinkGame& game = decoded.game;
  if (bytes.empty()) {
    decoded.error = "the link is cut or damaged";
    return decoded;
  }
  // Two header bytes and four check bytes make six, so the indexing and the split below stay in
  // bounds.
  if (bytes.size() < 6 || bytes[0] != Magic) {
    decoded.error = "not a wyrmbit link";
    return decoded;
  }
  if (bytes[1] != Format && bytes[1] != FormatWithoutHouseRules) {
    decoded.error = "a link of format " + std::to_string(bytes[1]) + ", which this wyrmbit cannot read";
    return decoded;
  }
  const auto body = bytes.first(bytes.size() - 4);
  Reader check(bytes.last(4));
  if (check.Little(4) != Check(body)) {
    decoded.error = "the link is cut or damaged";
    return decoded;
  }
  Reader in(body.subspan(2));
  const auto version = in.Bytes(in.Count());
  game.version.assign(version.begin(), version.end());
  if (!recording::IsVersionName(game.version)) {
    decoded.error = "the link's contents do not hold together";
    return decoded;
  }
  const uint64_t seed = in.Varint();
  game.seed = uint32_t(seed);
  game.data_hash = in.Little(8);
  game.file_tags.resize(size_t(in.Count()));
  for (uint16_t& tag : game.file_tags) tag = uint16_t(in.Little(2));
  switch (in.Byte()) {
    case 0:
      break;
    case 1:
      game.scores.emplace(shipped_scores.begin(), shipped_scores.end());
      break;
    case 2: {
      const auto own = in.Bytes(in.Count());
      game.scores.emplace(own.begin(), own.end());
      for (size_t i = 0; i < game.scores->size() && i < shipped_scores.size(); ++i) (*game.scores)[i] ^= shipped_scores[i];
      break;
    }
    default:
      decoded.error = "the link's hall of fame is of no known kind";
      return decoded;
  }
  const uint64_t day = in.Varint();
  if (day > 0 && day <= uint64_t(INT32_MAX)) game.day = int32_t(day - 1);
  if (bytes[1] == Format) {
    const uint8_t rules = in.Byte();
    // A rule this wyrmbit does not know would play another game.
    if (rules > 7) {
      decoded.error = "a house rule this wyrmbit does not know";
      return decoded;
    }
    game.house_rules = {(rules & 1) != 0, (rules & 2) != 0, (rules & 4) != 0};
  }
  game.keys.resize(size_t(in.Count()));
  uint64_t ms = 0;
  for (auto& key : game.keys) key.at_ms = ms += in.Varint();
  for (auto& key : game.keys) {
    key.key.character = in.Byte();
    if (key.key.character != 0) continue;
    key.key.scan = in.Byte();
    // The third byte is read only after two zeros, as the encoder writes it; reading it for other
    // keys would shift everything that follows.
    if (key.key.scan == 0 && in.Byte() == 1) key.kind = host::script::ScriptEvent::Kind::Break;
  }
  uint64_t delays = 0;
  for (auto& key : game.keys) key.after_delays = delays += in.Varint();
  game.end_ms = ms + in.Varint();
  game.end_delays = delays + in.Varint();
  const uint64_t code = in.Varint();
  game.end_code = int(code & 0xFF);
  // A failed read sticks, so one test here covers the fields above, and leftover bytes are refused
  // as well. seed and code are tested as full 64-bit numbers, because after the narrowing an exit
  // code of 256 would pass as 0.
  if (in.Failed() || !in.AtEnd() || seed >= 86'400'000 || code > 255) {
    decoded.error = "the link's contents do not hold together";
  }
  return decoded;
}

std::string Base64Url(std::span<const uint8_t> bytes) {
  std::string text;
  uint32_t bits = 0;
  int count = 0;
  for (uint8_t byte : bytes) {
    bits = (bits << 8) | byte;
    count += 8;
    // Only the low count bits are still pending; older ones drift out at the top. The single byte
    // 0x77 gives 29, then its last two bits padded to 48: "dw".
    while (count >= 6) {
      count -= 6;
      text += Alphabet[(bits >> count) & 63];
    }
  }
  if (count > 0) text += Alphabet[(bits << (6 - count)) & 63];
  return text;
}

std::optional<std::vector<uint8_t>> FromBase64Url(std::string_view text) {
  // One character beyond a multiple of four carries 6 bits, too few for a byte. After two or
  // three, the 4 or 2 bits left over are dropped.
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int index = AlphabetIndex(c);
    if (index < 0) return std::nullopt;
    bits = (bits << 6) | uint32_t(index);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(uint8_t(bits >> count));
    }
  }
  return bytes;
}

std::string_view LinkPayload(std::string_view link) {
  const size_t at = link.find(FragmentPrefix);
  if (at != std::string_view::npos) link.remove_prefix(at + FragmentPrefix.size());
  while (!link.empty() && std::string_view(" \t\r\n").find(link.front()) != std::string_view::npos) link.remove_prefix(1);
  while (!link.empty() && std::string_view(" \t\r\n").find(link.back()) != std::string_view::npos) link.remove_suffix(1);
  return link;
}

std::string DayName(int32_t day) {
  // Civil from days (Howard Hinnant's algorithm), for years 0 to 9999.
  const int64_t z = int64_t(day) + 719468;
  // Taking off 146096 first makes the division round down for negative z: -1 falls in era -1, not
  // 0.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, which puts the leap day last in the year, so January and February add
  // 1 to the year below. Day 0 gives doy 306 and mp 10, hence 1970-01-01.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(y), int(m), int(d));
  return text;
}

}  // namespace app::link
