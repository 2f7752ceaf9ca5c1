// The verdict on a link: its keys replayed at full speed, headless, in a scratch copy of a
// data directory, and what that replay gave. A link's bytes claim nothing about its score:
// every figure of a verdict is the replay's own. Called by the desktop's --verify and by
// the page's program when it opens a link, before the game is shown.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "app/link.h"
#include "scores/house_rules.h"

namespace app::verdict {

struct Verdict {
  bool verified = false;
  int code = 0;         // 0 when verified, else the replay's refusal code (65 ...)
  std::string reason;   // why it was refused; empty when verified
  // The best game of the session (the first of equal scores).
  int score = 0;
  std::string scene;    // its scene's display name (UTF-8)
  std::string name;     // the name it earned in the hall of fame (UTF-8); empty when it earned none
  int frame_delay = 0;  // ms a frame when it began
  uint64_t frames = 0;
  uint64_t game_ms = 0;
  bool shipped_scenes = false;  // the data set is the one shipped with this version
  std::optional<int32_t> day;   // a game of the day, as the seed and the scene bear out
  scores::HouseRules house_rules;  // those it was replayed under
  std::string version;
};

struct Place {
  std::filesystem::path data;     // the data directory that the replay copies
  std::filesystem::path shipped;  // the shipped data, copied instead when the link was made with them; may be empty
  std::string version;            // this program's
};

// A link's game as a recording to replay: its data set's own files, in the shipped data
// when the link was made with them, else in data (a player's own scenes). No recording, with
// the reason, when neither holds the link's data set. Leaves pc::dos in data.
struct LinkReplay {
  std::optional<recording::Recording> recording;
  std::filesystem::path data;  // the directory the replay copies
  bool shipped = false;        // that is the shipped data
  std::string error;
};
LinkReplay ReplayOf(const link::LinkGame& game, const std::filesystem::path& data, const std::filesystem::path& shipped);

// Replays game and judges it. Leaves the machine as the replay left it, with the null host
// installed and pc::dos in place.data.
Verdict Verify(const link::LinkGame& game, const Place& place);

// A refusal before any replay: a link that cannot be read.
Verdict Refused(int code, std::string reason);

// "Verified: 12,345 points on CITY by ANNA, 25 ms a frame, 4 min 12 s, house rules: push-down,
// the shipped scenes, wyrmbit 0.1.0", or "Not verified: REASON".
std::string Line(const Verdict& verdict);

// The day's game: one seed and one scene for each UTC day, alike for every player.
uint32_t DailySeed(int32_t day);
// The index of the day's scene among scene_count shipped scenes.
int DailySceneIndex(int32_t day, int scene_count);
// The keys that open the day's game, typed at the start: the speed question's 1 (25 ms a
// frame), a key for the title, the scene menu with the day's scene, and 1 to play. Typed at
// once, they make the random numbers start from the same state for every player: the game
// seeds them from the time of day as the main menu opens.
std::string DailyOpening(int scene_index);
// The scenes that the shipped SCENES.DAT lists (the scene menu shows at most 18).
int ShippedSceneCount(const std::filesystem::path& shipped);
// Today (UTC) in days since 1970-01-01.
int32_t Today();

}  // namespace app::verdict
