// Recordings: a session written down so that it can be played back exactly.
//
// The game is deterministic given its keys (each with the clock at which it entered the
// buffer), the time of day at start and its data files. A recording is a key script that
// --keys-file can read, one key a line with wait:N between keys, and ahead of the keys a
// header in comments with the rest: the format, the program's version, the seed (the start's
// time of day), the SCORES.DAT the session began with, byte for byte, and the size and
// FNV-1a 64 checksum of every other file the game can read, in its plain form:
//
//   # wyrmbit recording 1
//   # version: 0.1.0
//   # seed: 45296789
//   # house-rules: push-down,last-scene   (only when the session had some: none without it)
//   # scores: 162 bytes            (or "# scores: none")
//   # scores-hex: 4b414c4f0d0a3330...   (up to 64 bytes a line)
//   # file: SCENES.DAT 57 fnv1a64:9a0c3f2e11d4b7a5
//   # file: FOREST.PCX missing
//   # day: 20812                   (a game of the day only: days since 1970-01-01)
//   # keys:
//   wait:1523 1  # t=1523 d=0
//   wait:40 <down>  # t=1563 d=16
//   wait:2100  # end: exit 255 at t=3663 d=57
//
// Each key's note gives t, the clock when it entered the buffer, and d, the frame delays
// before it (pc::clock::DelayCount), which --replay uses to keep a key in its frame while
// the clock stands still. The last line's wait runs to the session's end, so a replay that
// ends in the same key wait stands at the same time. The README's Recordings section tells
// players how to make and replay them.
//
// main starts a Recorder for --record once the data directory is entered and the seed set,
// before the game runs; for --replay it reads the recording first, makes the scratch copy,
// and compares the data files before the game runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/key_script.h"
#include "pc/keyboard.h"
#include "pc/whole_files.h"
#include "scores/house_rules.h"

namespace app::recording {

inline constexpr int FormatVersion = 1;

uint64_t Fnv1a64(std::span<const uint8_t> bytes);

struct FileCheck {
  std::string name;
  bool present = false;
  uint64_t size = 0;
  uint64_t fnv1a64 = 0;
  bool operator==(const FileCheck&) const = default;
};

// SCENES.DAT, the three pictures of the screens, CITY.PCX and every picture that
// SCENES.DAT names, as the game finds them in pc::dos's current directory. The pictures
// kept scrambled at rest are taken in their plain form, told apart as start-up tells them,
// so a scrambled and a plain copy of the same picture agree.
std::vector<FileCheck> CheckDataFiles();

struct Header {
  std::string version;
  uint32_t seed = 0;
  std::optional<std::vector<uint8_t>> scores;  // none: there was no SCORES.DAT
  std::vector<FileCheck> files;
  scores::HouseRules house_rules;  // what a replay plays under
  std::optional<int32_t> day;  // a game of the day (--daily): days since 1970-01-01
};

// What decides the session besides its keys, read from pc::dos's current directory before
// the game starts (SCORES.DAT as it is on disk, scrambled or not), and the house rules in
// force (scores::Rules).
Header DescribeStart(std::string_view version, uint32_t seed);
// Whether text can be a version of wyrmbit (letters, digits and . + - _ ~, at most 32): a
// recording's or a link's version reaches the player's terminal and page in their words, and
// a control character there could write over them.
bool IsVersionName(std::string_view text);

// The first difference between the files a recording was made with and those here, as one
// line that names the file; empty when they agree.
std::string CompareFiles(const std::vector<FileCheck>& recorded, const std::vector<FileCheck>& here);

// The warning a replay gives when another version of wyrmbit made the recording (it plays
// all the same); empty when version made it.
std::string VersionWarning(const Header& header, std::string_view version);

// Writes a session as it goes: the header at once, then a line for each key as it enters the
// buffer (and a Ctrl-Break as it is raised), each flushed, so that a session ended by a
// kill still leaves every key but one being written.
class Recorder {
 public:
  // Null and a reason in error when path cannot be written.
  static std::unique_ptr<Recorder> Start(const std::filesystem::path& path, const Header& header,
                                         std::string& error);
  // Only Start makes one: a recorder exists only with its file open and its header written.
  class StartKey {
    friend class Recorder;
    StartKey() = default;
  };
  Recorder(StartKey, pc::os_files::Appender out, std::filesystem::path path) : out_(std::move(out)), path_(std::move(path)) {}
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder();

  // Listens at the host door from now on (after pc::ResetMachine, which forgets listeners).
  void Watch();
  void KeyEntered(pc::keyboard::Key key, uint64_t clock_ms);
  void BreakRaised(uint64_t clock_ms);
  // The session has ended with exit_code at the clock's present time.
  void Finish(int exit_code);
  // Empty while every write has succeeded, else what failed.
  const std::string& Error() const { return error_; }

 private:
  void WriteLine(const std::string& tokens, const std::string& note);

  pc::os_files::Appender out_;
  std::filesystem::path path_;
  uint64_t last_ms_ = 0;
  std::string error_;
  bool finished_ = false;
};

struct Recording {
  Header header;
  host::script::ParsedScript script;  // with each key's frame from its note
  std::string error;                    // one line; empty when the recording is good
};
Recording ParseRecording(std::string_view text);

// A scratch copy of a data directory for a replay, removed with this object: the regular
// files of data, then SCORES.DAT (under any case) replaced by the recorded one.
class ReplayDirectory {
 public:
  // error is empty on success.
  ReplayDirectory(const std::filesystem::path& data, const Header& header, std::string& error);
  ~ReplayDirectory();
  ReplayDirectory(const ReplayDirectory&) = delete;
  ReplayDirectory& operator=(const ReplayDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace app::recording
