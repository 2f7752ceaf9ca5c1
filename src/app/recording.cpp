/*
 * Writes a game down as text that is both a key script and a record of how the game started, and
 * reads such a text back for a replay. DescribeStart gathers the header, Recorder::Start writes
 * it, and after Watch each key or break adds a line until Finish writes the last one.
 * ParseRecording goes the other way, through the format line, the header, the key script and the
 * notes beside the keys, and stops at the first reason to refuse. CompareFiles and VersionWarning
 * hold a recorded header against the present program and data. ReplayDirectory makes a scratch
 * copy of the data with the recorded scores in it.
 */
#include "app/recording.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <utility>

#include "app/data_dir.h"
#include "files/data_file_names.h"
#include "files/scrambler.h"
#include "game/data_files.h"
#include "host/host.h"
#include "host/script/key_names.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/os_files.h"
#include "pc/whole_files.h"

namespace app::recording {
namespace {

namespace fs = std::filesystem;

// The blank at the end belongs to it: Start puts the format number right behind, and
// CheckFormatLine parses whatever follows.
constexpr std::string_view FirstLine = "# wyrmbit recording ";
constexpr std::string_view KeysLine = "# keys:";
// Bytes, not digits: a full line carries 128 hex digits. The reader takes lines of other lengths
// as well.
constexpr size_t HexBytesPerLine = 64;

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// through as they are.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return out;
}

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& path) {
  std::vector<uint8_t> bytes;
  if (pc::os_files::ReadWholeFile(path, bytes) != 0) return std::nullopt;
  return bytes;
}

// The file's bytes as the game finds it by name; none when it is not there.
std::optional<std::vector<uint8_t>> ReadDataFile(std::string_view name) {
  const fs::path path = pc::dos::Resolve(name);
  if (path.empty()) return std::nullopt;
  // With an error code, a path that cannot be looked at counts as not there instead of throwing;
  // so does a directory of that name.
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  // A file that is there but cannot be read gives none too, and CheckDataFiles then lists it as
  // missing.
  return ReadBytes(path);
}

// The longest wait that a key script takes in one token.
constexpr uint64_t LongestWaitMs = 0xFFFFFFFFu;

// A gap between keys as wait tokens, each followed by a space, split where it is longer
// than one token takes, so that every recording written replays.
std::string WaitTokens(uint64_t gap_ms) {
  // A gap of 0 gives no token at all. 4294967295 still fits in one; 4294967296 becomes
  // "wait:4294967295 wait:1 ".
  std::string tokens;
  for (; gap_ms > LongestWaitMs; gap_ms -= LongestWaitMs) tokens += "wait:" + std::to_string(LongestWaitMs) + " ";
  if (gap_ms > 0) tokens += "wait:" + std::to_string(gap_ms) + " ";
  return tokens;
}

std::string Hex64(uint64_t value) {
  // Sixteen digits and the terminator. Leading zeros are kept, so 255 gives 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string Describe(const FileCheck& file) {
  if (!file.present) return "missing";
  return std::to_string(file.size) + " bytes, fnv1a64 " + Hex64(file.fnv1a64);
}

// The whole text must be the number. Blanks, a plus sign, a 0x prefix, a rest as in "12x", an
// empty text and a value too large for Number all give none.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Where the comment of a key-script line starts (npos for none): a # outside a "text".
size_t CommentStart(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#') return i;
    if (line[i] != '"') continue;
    // Runs to the closing quote. A backslash takes the next character with it, so an escaped quote
    // does not end the text; a text left open hides every # up to the line's end.
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\') ++i;
    }
  }
  return std::string_view::npos;
}

// Takes a carriage return off the end too, so a recording saved with CRLF line ends reads like one
// with LF.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// What stands beside a recorded key: the clock in ms, and the count of frame delays up to then.
struct Note {
  uint64_t t = 0;
  uint64_t d = 0;
};

// "t=1523 d=0"
std::optional<Note> ParseNote(std::string_view comment) {
  // Finish's note begins with "end:", so it stops here and is not counted as a key's.
  if (!comment.starts_with("t=")) return std::nullopt;
  // In "t=1523 d=0" the blank is at 6: the four characters from 2 are the time, and the delays
  // start at 9.
  const size_t space = comment.find(" d=");
  if (space == std::string_view::npos) return std::nullopt;
  const auto t = ParseNumber<uint64_t>(comment.substr(2, space - 2));
  const auto d = ParseNumber<uint64_t>(Trimmed(comment.substr(space + 3)));
  if (!t || !d) return std::nullopt;
  return Note{*t, *d};
}

}  // namespace

// FNV-1a in 64 bits: xor first, then a multiplication that wraps modulo 2^64. An empty input gives
// the start value. Another order or constant would make every hash in the recordings already
// written differ.
uint64_t Fnv1a64(std::span<const uint8_t> bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::vector<FileCheck> CheckDataFiles() {
  // Read first, because the scene list has a say in which files the game reads; without one the
  // names are asked for all the same.
  const auto scenes = ReadDataFile(files::SceneListFileName);
  const std::vector<std::string> names =
      game::FilesTheGameReads(scenes ? std::optional<std::span<const uint8_t>>(*scenes) : std::nullopt);
  std::vector<FileCheck> checks;
  for (const std::string& name : names) {
    // A file that cannot be read keeps its entry, with the name alone, so that its absence is
    // recorded as well.
    FileCheck check{name};
    if (auto bytes = ReadDataFile(name)) {
      // Size and hash are taken from what PlainForm returns, not from the bytes as read, so the
      // size written in a recording need not be the size on the disk.
      const std::vector<uint8_t> plain = game::PlainForm(name, std::move(*bytes), files::ScrambleKey());
      check.present = true;
      check.size = plain.size();
      check.fnv1a64 = Fnv1a64(plain);
    }
    checks.push_back(std::move(check));
  }
  return checks;
}

// Takes 1 to 32 characters out of letters, digits and . + - _ ~. ReadHeaderEntry refuses any other
// version, so what VersionWarning repeats from a recording holds no blanks or control characters.
bool IsVersionName(std::string_view text) {
  constexpr size_t Longest = 32;
  return !text.empty() && text.size() <= Longest && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '+' ||
           c == '-' || c == '_' || c == '~';
  });
}

// Reads the scores and the data files as they are at the call, so it belongs before play:
// afterwards it would describe what the game left, not what it started from. The day is not filled
// in here.
Header DescribeStart(std::string_view version, uint32_t seed) {
  Header header;
  header.version = std::string(version);
  header.seed = seed;
  header.scores = ReadDataFile(files::ScoreFileName);
  header.files = CheckDataFiles();
  header.house_rules = scores::Rules;
  return header;
}

// Empty when both versions are the same text. A difference yields only words to show; nothing is
// refused here.
std::string VersionWarning(const Header& header, std::string_view version) {
  if (header.version == version) return {};
  return "recorded by wyrmbit " + header.version + ", played by " + std::string(version) + "; it may go its own way";
}

// Looks both ways, first from the recorded files and then from those here, and returns the first
// difference alone, or an empty string when there is none.
std::string CompareFiles(const std::vector<FileCheck>& recorded, const std::vector<FileCheck>& here) {
  for (const FileCheck& then : recorded) {
    const auto now = std::find_if(here.begin(), here.end(), [&](const FileCheck& c) { return c.name == then.name; });
    const FileCheck missing{then.name};
    // A file that the present list does not name is treated as missing, so it matches an entry
    // that was recorded as missing.
    const FileCheck& found = now == here.end() ? missing : *now;
    if (found == then) continue;
    return then.name + " differs from the recording's: recorded " + Describe(then) + ", here " + Describe(found);
  }
  for (const FileCheck& now : here) {
    const auto known = [&](const FileCheck& c) { return c.name == now.name; };
    // An unknown name matters only when its file is present; one that is missing here makes no
    // difference.
    if (std::find_if(recorded.begin(), recorded.end(), known) == recorded.end() && now.present) {
      return now.name + " is here but the recording does not know it";
    }
  }
  return {};
}

// ---- the recorder ----

std::unique_ptr<Recorder> Recorder::Start(const fs::path& path, const Header& header, std::string& error) {
  // Gives back either a recorder whose header has been appended, or null with the reason in error.
  // No key is heard until Watch is called.
  pc::os_files::Appender out;
  if (out.Open(path) != 0) {
    error = path.string() + ": cannot be written";
    return nullptr;
  }
  std::string text = std::string(FirstLine) + std::to_string(FormatVersion) + "\n";
  text +=
      "# A key script: wyrmbit --headless --keys-file FILE --seed SEED plays it again; wyrmbit\n"
      "# --replay FILE first checks the data files below and keeps every key in its frame.\n";
  text += "# version: " + header.version + "\n";
  text += "# seed: " + std::to_string(header.seed) + "\n";
  // Without house rules there is no such line, and a reader then keeps the header's default.
  if (const std::string rules = scores::HouseRuleNames(header.house_rules); !rules.empty()) {
    text += "# house-rules: " + rules + "\n";
  }
  if (header.scores) {
    // A score file that is empty is not the same as none: it gives "0 bytes" and no hex lines, and
    // is read back as an empty file.
    const std::vector<uint8_t>& scores = *header.scores;
    text += "# scores: " + std::to_string(scores.size()) + " bytes\n";
    // For example, 100 bytes make one line of 64 and one of 36.
    for (size_t at = 0; at < scores.size(); at += HexBytesPerLine) {
      text += "# scores-hex: ";
      for (size_t i = at; i < std::min(scores.size(), at + HexBytesPerLine); ++i) {
        static constexpr char Digits[] = "0123456789abcdef";
        // The high half comes first, so the byte 167 is written a7, as ReadScoresHex reads its
        // pairs.
        text += Digits[scores[i] >> 4];
        text += Digits[scores[i] & 15];
      }
      text += "\n";
    }
  } else {
    text += "# scores: none\n";
  }
  for (const FileCheck& file : header.files) {
    text += "# file: " + file.name + " ";
    text += file.present ? std::to_string(file.size) + " fnv1a64:" + Hex64(file.fnv1a64) : std::string("missing");
    text += "\n";
  }
  if (header.day) text += "# day: " + std::to_string(*header.day) + "\n";
  // Has to come last in the header: ReadHeader stops at this line, and ReadNotes looks for notes
  // only below it.
  text += std::string(KeysLine) + " t= the clock (ms) as the key entered the buffer, d= the frame delays before it\n";
  if (out.Append(text) != 0) {
    error = path.string() + ": cannot be written";
    return nullptr;
  }
  return std::make_unique<Recorder>(StartKey{}, std::move(out), path);
}

// The listener holds this object's address, so it must be gone before the object is. Finish clears
// it too; this covers a recorder that never got that far.
Recorder::~Recorder() { host::SetInputListener({}); }

// Both callbacks capture this, so the recorder must stay alive and in its place for as long as
// they are set.
void Recorder::Watch() {
  host::SetInputListener({[this](pc::keyboard::Key key, uint64_t clock_ms) { KeyEntered(key, clock_ms); },
                          [this](uint64_t clock_ms) { BreakRaised(clock_ms); }});
}

void Recorder::WriteLine(const std::string& tokens, const std::string& note) {
  // The end line is the last: whatever comes after Finish is dropped.
  if (finished_) return;
  std::string line = tokens;
  if (!line.empty()) line += "  ";
  line += "# " + note + "\n";
  // Only the first failure is kept, and nothing is thrown into the running game; EndSession reads
  // it through Error() and reports the recording as incomplete.
  if (out_.Append(line) != 0 && error_.empty()) error_ = path_.string() + ": cannot be written";
}

// The wait counts from the line before, the note gives the clock itself. After a key at 1000 ms,
// one at 1523 is written as wait:523, its token and t=1523; a key in the same millisecond gets no
// wait. ReadNotes later checks the two against each other, so both must come from the same
// clock_ms.
void Recorder::KeyEntered(pc::keyboard::Key key, uint64_t clock_ms) {
  const std::string tokens = clock_ms > last_ms_ ? WaitTokens(clock_ms - last_ms_) : std::string();
  last_ms_ = std::max(last_ms_, clock_ms);
  WriteLine(tokens + host::script::KeyToken(key), "t=" + std::to_string(clock_ms) + " d=" + std::to_string(pc::clock::DelayCount()));
}

// A break moves last_ms_ on just as a key does, so the next wait counts from it, and it carries
// the same kind of note.
void Recorder::BreakRaised(uint64_t clock_ms) {
  const std::string tokens = clock_ms > last_ms_ ? WaitTokens(clock_ms - last_ms_) : std::string();
  last_ms_ = std::max(last_ms_, clock_ms);
  WriteLine(tokens + "<ctrl-break>", "t=" + std::to_string(clock_ms) + " d=" + std::to_string(pc::clock::DelayCount()));
}

void Recorder::Finish(int exit_code) {
  const uint64_t now = pc::clock::NowMs();
  // The time between the last key and the end is kept as a wait too.
  std::string tokens = now > last_ms_ ? WaitTokens(now - last_ms_) : std::string();
  // WriteLine puts two blanks before the note itself, so the one behind the last wait token goes.
  if (!tokens.empty()) tokens.pop_back();
  WriteLine(tokens, "end: exit " + std::to_string(exit_code) + " at t=" + std::to_string(now) +
                        " d=" + std::to_string(pc::clock::DelayCount()));
  // Only after the end line, since WriteLine writes nothing once this is set.
  finished_ = true;
  host::SetInputListener({});
  // The recording is whole now: on the disk, it outlives a power loss too.
  if (error_.empty() && !SyncToDisk(path_) && error_.empty()) error_ = path_.string() + ": cannot be synced to the disk";
}

// ---- reading a recording ----

namespace {

// The lines are views into text, which must outlive them. An empty text still gives one empty
// line, so lines[0] exists for ParseRecording; a line end at the very end gives an empty last
// line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Empty when the first line names the format this program reads, else the reason.
std::string CheckFormatLine(std::string_view line) {
  const std::string_view first = Trimmed(line);
  if (!first.starts_with(FirstLine)) {
    return "not a wyrmbit recording (it does not begin with \"" + std::string(FirstLine) + "1\")";
  }
  const auto format = ParseNumber<int>(first.substr(FirstLine.size()));
  if (!format) return "not a wyrmbit recording (\"" + std::string(first) + "\")";
  // Only the same number will do: an older format is refused just as a newer one is.
  if (*format != FormatVersion) {
    return "a recording of format " + std::to_string(*format) + ", which this wyrmbit cannot read (it reads " +
           std::to_string(FormatVersion) + ")";
  }
  return {};
}

// Which of the header's entries have come, so that a header without one is refused.
struct HeaderSeen {
  bool version = false;
  bool seed = false;
  bool scores = false;
  uint64_t scores_size = 0;  // as the scores line says
};

// "none" or "N bytes"
std::string ReadScoresLine(std::string_view value, Header& header, HeaderSeen& seen) {
  seen.scores = true;
  if (value == "none") return {};
  const std::string_view bad = "scores needs \"none\" or \"N bytes\"";
  if (!value.ends_with(" bytes")) return std::string(bad);
  // The 6 is the length of " bytes", which the test above has found at the end.
  const auto size = ParseNumber<uint64_t>(value.substr(0, value.size() - 6));
  if (!size) return std::string(bad);
  // Kept for ReadHeader, which can compare it only when all the hex lines are in.
  seen.scores_size = *size;
  // An empty vector rather than none: it tells ReadScoresHex that the scores line has come, and
  // lets "0 bytes" stand for an empty file.
  header.scores.emplace();
  return {};
}

std::string ReadScoresHex(std::string_view value, Header& header) {
  if (!header.scores || value.size() % 2 != 0) return "scores-hex without its scores line, or odd";
  for (size_t i = 0; i < value.size(); i += 2) {
    const auto byte = ParseNumber<uint8_t>(value.substr(i, 2), 16);
    if (!byte) return "scores-hex that is not hexadecimal";
    // Adds to what earlier lines brought, so the order of the lines is the order of the bytes.
    header.scores->push_back(*byte);
  }
  return {};
}

// "NAME SIZE fnv1a64:HASH" or "NAME missing"; the name may hold spaces.
std::string ReadFileLine(std::string_view value, Header& header) {
  FileCheck file;
  // Taken apart from the right, because the name may hold blanks: in "MY FILE 120 fnv1a64:ff" last
  // is the blank before the hash and before the one in front of 120, which leaves "MY FILE" as the
  // name.
  const size_t last = value.rfind(' ');
  if (last != std::string_view::npos && value.substr(last + 1) == "missing") {
    file.name = std::string(value.substr(0, last));
  } else {
    const std::string_view bad = "file needs NAME SIZE fnv1a64:HASH or NAME missing";
    const size_t before = last == std::string_view::npos ? last : value.rfind(' ', last - 1);
    if (before == std::string_view::npos) return std::string(bad);
    const std::string_view hash = value.substr(last + 1);
    const auto size = ParseNumber<uint64_t>(value.substr(before + 1, last - before - 1));
    const auto fnv = hash.starts_with("fnv1a64:") ? ParseNumber<uint64_t>(hash.substr(8), 16) : std::nullopt;
    if (!size || !fnv) return std::string(bad);
    file = {std::string(value.substr(0, before)), true, *size, *fnv};
  }
  header.files.push_back(std::move(file));
  return {};
}

// Names joined by commas. A rule this wyrmbit does not know would play another game, so the
// recording is refused rather than replayed without it.
std::string ReadHouseRules(std::string_view value, Header& header) {
  // Starts afresh, so a second house-rules line replaces the first instead of adding to it.
  header.house_rules = {};
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    // When no comma is left, the length npos takes the rest. "A,B" gives A and B; "A," gives A and
    // then an empty name, which SetHouseRule gets to judge like any other.
    const std::string_view name = value.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (!scores::SetHouseRule(header.house_rules, name)) {
      return "a house rule this wyrmbit does not know: \"" + std::string(name) + "\"";
    }
    if (comma == std::string_view::npos) return {};
    start = comma + 1;
  }
}

// One "# name: value" entry; an entry of another name is passed over, for later formats'
// sake. Empty on success, else the reason.
std::string ReadHeaderEntry(std::string_view name, std::string_view value, Header& header, HeaderSeen& seen) {
  if (name == "version") {
    if (!IsVersionName(value)) return "a version that is no version of wyrmbit";
    header.version = std::string(value);
    seen.version = true;
  } else if (name == "seed") {
    const auto seed = ParseNumber<uint32_t>(value);
    // The same range as LocalTimeOfDayMs gives, 0 to MsPerDay - 1; a larger number is refused, not
    // wrapped.
    if (!seed || *seed >= pc::clock::MsPerDay) return "a seed that is not a time of day in ms";
    header.seed = *seed;
    seen.seed = true;
  } else if (name == "day") {
    const auto day = ParseNumber<int32_t>(value);
    if (!day) return "a day that is not a number of days";
    // HeaderSeen has no flag for the day, so a header without one is accepted: Start writes it
    // only when there is one.
    header.day = *day;
  } else if (name == "scores") {
    return ReadScoresLine(value, header, seen);
  } else if (name == "scores-hex") {
    return ReadScoresHex(value, header);
  } else if (name == "file") {
    return ReadFileLine(value, header);
  } else if (name == "house-rules") {
    return ReadHouseRules(value, header);
  }
  return {};
}

// The header's lines from the second to the "# keys:" line, whose index is left in keys_line.
// Empty on success, else the reason.
std::string ReadHeader(const std::vector<std::string_view>& lines, Header& header, size_t& keys_line) {
  HeaderSeen seen;
  // Begins at 1, since the format line has been checked. The index equals lines.size() after the
  // loop only if no keys line was found.
  for (keys_line = 1; keys_line < lines.size(); ++keys_line) {
    const std::string_view line = Trimmed(lines[keys_line]);
    if (line.starts_with(KeysLine)) break;
    if (line.empty()) continue;
    // The index counts from 0, the message from 1.
    const std::string where = "line " + std::to_string(keys_line + 1) + ": ";
    // A key above the keys line would escape ReadNotes, so it ends the reading here. A lone # is
    // refused too, as Trimmed has taken any blank behind it.
    if (!line.starts_with("# ")) return where + "the header ends without its \"# keys:\" line";
    const std::string_view entry = line.substr(2);
    const size_t colon = entry.find(": ");
    if (colon == std::string_view::npos) continue;  // a remark
    // A remark with a colon gets this far: Start's own "# A key script: wyrmbit ..." arrives as an
    // entry named "A key script", which ReadHeaderEntry passes over.
    const std::string reason = ReadHeaderEntry(entry.substr(0, colon), entry.substr(colon + 2), header, seen);
    if (!reason.empty()) return where + reason;
  }
  if (keys_line == lines.size()) return "the header has no \"# keys:\" line";
  if (!seen.version || !seen.seed || !seen.scores) return "the header lacks its version, seed or scores line";
  // Catches hex lines that were lost or doubled, which each line by itself cannot show.
  if (header.scores && header.scores->size() != seen.scores_size) {
    return "scores-hex holds " + std::to_string(header.scores->size()) + " bytes, not the " +
           std::to_string(seen.scores_size) + " its scores line says";
  }
  return {};
}

// Gives each key of the script the frame its note recorded, after checking that the notes
// and the waits tell the same times. Empty on success, else the reason.
std::string ReadNotes(std::span<const std::string_view> key_lines, host::script::ParsedScript& script) {
  std::vector<Note> notes;
  for (const std::string_view line : key_lines) {
    const size_t comment = CommentStart(line);
    if (comment == std::string_view::npos) continue;
    if (auto note = ParseNote(Trimmed(line.substr(comment + 1)))) notes.push_back(*note);
  }
  auto& events = script.events;
  // Notes and keys are paired by their place alone, so one too many or too few would shift every
  // pair after it.
  if (notes.size() != events.size()) {
    return "its " + std::to_string(events.size()) + " keys have " + std::to_string(notes.size()) +
           " t= d= notes: one key a line, each with its note, as it was written";
  }
  for (size_t i = 0; i < events.size(); ++i) {
    // Waits of 1000 and 523 put the second key at 1523, so its note must say t=1523. If someone
    // shortens the second wait to 500, the key comes at 1500 and the recording is refused.
    if (notes[i].t != events[i].at_ms) {
      return "key " + std::to_string(i + 1) + " comes at " + std::to_string(events[i].at_ms) +
             " ms by its waits but its note says t=" + std::to_string(notes[i].t);
    }
    // The time comes from the waits; the delay count, which a plain key script does not use from
    // its comments, ties the key to its frame.
    events[i].after_delays = notes[i].d;
  }
  return {};
}

}  // namespace

// A result counts only when its error is empty; after a refusal the header may be filled in part.
Recording ParseRecording(std::string_view text) {
  Recording recording;
  const std::vector<std::string_view> lines = SplitLines(text);
  recording.error = CheckFormatLine(lines[0]);
  if (!recording.error.empty()) return recording;
  size_t keys_line = 0;
  recording.error = ReadHeader(lines, recording.header, keys_line);
  if (!recording.error.empty()) return recording;
  // The whole text is a key script: the header is comments to it.
  recording.script = host::script::ParseKeyScript(text);
  // Must be looked at before the notes: ReadNotes counts them against the events of a script that
  // parsed to its end.
  recording.error = recording.script.error;
  if (!recording.error.empty()) return recording;
  // ReadHeader has succeeded, so keys_line is a valid index and the part behind it may at most be
  // empty, as in a recording without keys.
  recording.error = ReadNotes(std::span(lines).subspan(keys_line + 1), recording.script);
  return recording;
}

// ---- the scratch copy ----

ReplayDirectory::ReplayDirectory(const fs::path& data, const Header& header, std::string& error) {
  // Failure is told through error, not thrown, so the object exists either way and its destructor
  // still removes a copy that was only half made.
  std::error_code noTemporary;
  const fs::path temporary = fs::temp_directory_path(noTemporary);
  if (noTemporary || pc::os_files::MakeUniqueDirectory(temporary, "wyrmbit-replay-", path_) != 0) {
    error = "cannot make a scratch directory for the replay in " + pc::os_files::Utf8Of(temporary);
    return;
  }
  // Every step with its error code: a directory that cannot be read is the replay's
  // refusal, not an internal error.
  std::error_code failure;
  // What the message names: a file while it is being copied, otherwise the directory being walked.
  fs::path failing = data;
  fs::directory_iterator it(data, failure);
  for (fs::directory_iterator end; !failure && it != end; it.increment(failure)) {
    const fs::path from = it->path();
    const bool regular = it->is_regular_file(failure);
    if (failure) break;
    const std::string name = pc::os_files::Utf8Of(from.filename());
    // Subdirectories are not copied. The present score file is left out however its name is cased,
    // since the recorded one takes its place; if none was recorded, the copy has none either.
    if (!regular || Upper(name) == files::ScoreFileName) continue;
    failing = from;
    if (!CopyFileBytes(from, path_ / from.filename(), failure)) break;
    failing = data;
  }
  if (failure) {
    error = "cannot copy " + failing.string() + " for the replay: " + failure.message();
    return;
  }
  if (header.scores) {
    if (pc::os_files::WriteWholeFile(path_ / std::string(files::ScoreFileName), *header.scores) != 0) error = "cannot write the recorded " + std::string(files::ScoreFileName) + " into " + path_.string();
  }
}

ReplayDirectory::~ReplayDirectory() {
  // An empty path means there is no scratch directory to remove.
  if (path_.empty()) return;
  std::error_code ignored;
  // Windows keeps the current directory from being removed: the game played in it.
  if (fs::equivalent(fs::current_path(ignored), path_, ignored)) fs::current_path(path_.parent_path(), ignored);
  // Removal is a best effort: a failure here is passed over, and at worst the copy stays in the
  // temporary directory.
  fs::remove_all(path_, ignored);
}

}  // namespace app::recording
