#include "app/verdict.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "app/data_dir.h"
#include "app/session.h"
#include "game/spine.h"
#include "host/host.h"
#include "host/script/key_script.h"
#include "hosts/headless/headless_host.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/reset.h"
#include "pc/whole_files.h"
#include "play/play_state.h"
#include "scores/high_scores.h"
#include "scores/scenes.h"

namespace app::verdict {
namespace {

namespace fs = std::filesystem;

constexpr int ExitMalformed = 65;

// A game as the replay saw it go by.
struct Game {
  int score = 0;
  std::string scene;
  std::string name;
  int frame_delay = 0;
  uint64_t frames = 0;
  uint64_t ms = 0;
};

// The headless host with eyes: at every wait it looks at the play state, and so sees each
// game begin (its first frame's delay) and end (the first wait after the worm died), and
// the name that the hall of fame took for it.
class Watcher final : public host::Host {
 public:
  Watcher(host::script::ParsedScript keys, uint64_t limit_ms) : inner_(std::move(keys), {limit_ms}) {}

  void Present() override {
    Look();
    inner_.Present();
  }
  void PollInput() override { inner_.PollInput(); }
  void SleepUntil(uint64_t clock_ms) override { inner_.SleepUntil(clock_ms); }
  void WaitForInput() override { inner_.WaitForInput(); }

  // After the replay: the name of the last game, which may still be in the table only.
  std::vector<Game> Games() {
    NameLastGame();
    return games_;
  }
  size_t RemainingEvents() const { return inner_.RemainingEvents(); }

 private:
  // Called at every wait: each frame's delay and each key wait.
  void Look() {
    const play::PlayState& state = play::State;
    if (!playing_ && state.dead == 0 && state.frameCount > 0) {
      NameLastGame();
      playing_ = true;
      start_ms_ = pc::clock::NowMs();  // the first frame's pause has not begun
      frame_delay_ = state.frameDelay;
    } else if (playing_ && state.dead == 1) {
      playing_ = false;
      Game game;
      game.score = state.totalScore;
      game.scene = pc::Cp437ToUtf8(scores::CurrentScene.displayName.View());
      game.frame_delay = frame_delay_;
      // Every 50,000 frames the count starts again and the delay drops by 10 ms.
      game.frames = uint64_t((frame_delay_ - state.frameDelay) / 10) * 50'000 + state.frameCount;
      game.ms = pc::clock::NowMs() - start_ms_;
      games_.push_back(std::move(game));
      table_ = scores::HighScoreTable;
      naming_ = true;
    }
  }

  // The entry that the game over put in the table, with the game's score.
  void NameLastGame() {
    if (!naming_) return;
    naming_ = false;
    for (size_t i = 0; i < table_.size(); ++i) {
      const scores::HighScoreEntry& now = scores::HighScoreTable[i];
      const scores::HighScoreEntry& before = table_[i];
      if (now.score == games_.back().score &&
          (now.name.View() != before.name.View() || now.score != before.score)) {
        games_.back().name = pc::Cp437ToUtf8(now.name.View());
        return;
      }
    }
  }

  host::headless::HeadlessHost inner_;
  bool playing_ = false;
  bool naming_ = false;
  uint64_t start_ms_ = 0;
  int frame_delay_ = 0;
  std::vector<Game> games_;
  std::array<scores::HighScoreEntry, scores::HighScoreCount> table_{};
};

// The file whose tag the link does not know: the first that differs.
std::string DifferingFile(const link::LinkGame& game, const std::vector<recording::FileCheck>& here) {
  for (const recording::FileCheck& file : here) {
    bool known = false;
    for (uint16_t tag : game.file_tags) known = known || tag == link::FileTag(file);
    if (!known) return file.name + (file.present ? " differs" : " is missing here");
  }
  if (here.size() < game.file_tags.size()) return "a file it had is not here";
  return "the files differ";
}

std::string WithThousands(long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
  return (value < 0 ? "-" : "") + digits;
}

std::string Duration(uint64_t ms) {
  const uint64_t seconds = (ms + 500) / 1000;
  if (seconds < 60) return std::to_string(seconds) + " s";
  return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

std::vector<recording::FileCheck> ChecksIn(const fs::path& directory) {
  pc::dos::SetCurrentDirectory(directory);
  return recording::CheckDataFiles();
}

// The keys of the day's opening, typed at the start, begin the session.
bool OpensTheDay(const link::LinkGame& game, int32_t day, const fs::path& shipped) {
  if (game.seed != DailySeed(day) || shipped.empty()) return false;
  const host::script::ParsedScript opening =
      host::script::ParseKeyScript(DailyOpening(DailySceneIndex(day, ShippedSceneCount(shipped))));
  if (opening.events.size() > game.keys.size()) return false;
  for (size_t i = 0; i < opening.events.size(); ++i) {
    const auto& want = opening.events[i];
    const auto& got = game.keys[i];
    if (got.kind != want.kind || got.at_ms != 0 || got.key.character != want.key.character ||
        (want.key.character == 0 && got.key.scan != want.key.scan)) {
      return false;
    }
  }
  return true;
}

}  // namespace

Verdict Refused(int code, std::string reason) {
  Verdict verdict;
  verdict.code = code;
  verdict.reason = std::move(reason);
  return verdict;
}

LinkReplay ReplayOf(const link::LinkGame& game, const fs::path& data, const fs::path& shipped) {
  LinkReplay replay;
  // A link of the shipped scenes plays in them, also for a player who has added scenes.
  replay.shipped = !shipped.empty() && link::DataSetHash(ChecksIn(shipped)) == game.data_hash;
  replay.data = replay.shipped ? shipped : data;
  const std::vector<recording::FileCheck> here = ChecksIn(replay.data);
  pc::dos::SetCurrentDirectory(data);
  if (link::DataSetHash(here) != game.data_hash) {
    replay.error = "made with other scenes: " + DifferingFile(game, here);
    return replay;
  }
  recording::Recording& recording = replay.recording.emplace();
  recording.header.version = game.version;
  recording.header.seed = game.seed;
  recording.header.scores = game.scores;
  recording.header.files = here;
  recording.header.day = game.day;
  recording.header.house_rules = game.house_rules;
  recording.script.events = game.keys;
  recording.script.end_ms = game.end_ms;
  return replay;
}

Verdict Verify(const link::LinkGame& game, const Place& place) {
  if (game.version != place.version) {
    return Refused(ExitMalformed, "made with wyrmbit " + game.version + ", and this is wyrmbit " + place.version);
  }
  pc::ResetMachine();
  LinkReplay replay = ReplayOf(game, place.data, place.shipped);
  if (!replay.recording) return Refused(ExitMalformed, replay.error);
  const bool daily = game.day && OpensTheDay(game, *game.day, place.shipped);

  // The session replays the link as --replay would, in a scratch copy and under the link's
  // house rules, whatever the player's are; its host watches the games go by. Past the
  // session's end the replay goes on only to the next key wait, or to the worm's end: a
  // keyless worm dies within a screen's width of frames, so an hour is ample.
  const uint64_t limit_ms = game.end_ms + 3'600'000;
  SessionPolicy policy;
  policy.player_directory = [&place] { return DataDirectory{place.data, {}, 0, {}}; };
  policy.replay_name = "the link";
  policy.recording = std::move(replay.recording);
  policy.replay_data = replay.data;
  policy.warn = [](const std::string&) {};
  Watcher* watcher = nullptr;
  policy.open_host = [&watcher, limit_ms](Session& session, Refusal&) -> std::unique_ptr<host::Host> {
    auto opened = std::make_unique<Watcher>(std::move(session.replay->script), limit_ms);
    watcher = opened.get();
    return opened;
  };
  std::error_code ignored;
  const fs::path started_in = fs::current_path(ignored);
  game::ResetGame();
  Session session;
  if (const std::optional<Refusal> refused = Prepare(session, policy)) return Refused(refused->exit_code, refused->message);
  pc::console::SetEchoToStdout(false);
  // What the scratch copy keeps is thrown away with it.
  pc::dos::SetSyncToDisk(false);
  const Ending end = Play(session);
  host::Install(nullptr);
  pc::dos::SetSyncToDisk(true);
  pc::dos::SetCurrentDirectory(place.data);
  if (!started_in.empty()) fs::current_path(started_in, ignored);

  // A session ends so again, but a closed window or a kill (255 with no break typed), which
  // the replay cannot see: it replays to the next key wait.
  const bool broken = !game.keys.empty() && game.keys.back().kind == host::script::ScriptEvent::Kind::Break;
  const int expected = game.end_code == 255 && !broken ? 254 : game.end_code;
  if (end.exit_code != expected || watcher->RemainingEvents() != 0 || pc::clock::NowMs() < game.end_ms) {
    return Refused(ExitMalformed, "its keys do not replay as they were recorded (the replay ended with code " +
                                      std::to_string(end.exit_code) + " at " + std::to_string(pc::clock::NowMs()) +
                                      " ms, the session with " + std::to_string(game.end_code) + " at " +
                                      std::to_string(game.end_ms) + " ms)");
  }
  const std::vector<Game> games = watcher->Games();
  if (games.empty()) return Refused(ExitMalformed, "its keys play no game");
  const Game* best = &games.front();
  for (const Game& each : games) best = each.score > best->score ? &each : best;

  Verdict verdict;
  verdict.verified = true;
  verdict.score = best->score;
  verdict.scene = best->scene;
  verdict.name = best->name;
  verdict.frame_delay = best->frame_delay;
  verdict.frames = best->frames;
  verdict.game_ms = best->ms;
  verdict.shipped_scenes = replay.shipped;
  if (daily) verdict.day = game.day;
  verdict.house_rules = game.house_rules;
  verdict.version = place.version;
  return verdict;
}

std::string Line(const Verdict& verdict) {
  if (!verdict.verified) return "Not verified: " + verdict.reason;
  std::string line = "Verified: " + WithThousands(verdict.score) + " points on " + verdict.scene;
  if (!verdict.name.empty()) line += " by " + verdict.name;
  line += ", " + std::to_string(verdict.frame_delay) + " ms a frame, " + Duration(verdict.game_ms);
  if (verdict.day) line += ", game of the day, " + link::DayName(*verdict.day);
  if (const std::string rules = scores::HouseRuleNames(verdict.house_rules); !rules.empty()) {
    line += ", house rules: " + rules;
  }
  line += verdict.shipped_scenes ? ", the shipped scenes" : ", scenes of its own";
  line += ", wyrmbit " + verdict.version;
  return line;
}

uint32_t DailySeed(int32_t day) {
  const std::string text = "wyrmbit day " + std::to_string(day);
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return uint32_t(recording::Fnv1a64(bytes) % pc::clock::MsPerDay);
}

int DailySceneIndex(int32_t day, int scene_count) {
  if (scene_count <= 0) return 0;
  return int(((int64_t(day) % scene_count) + scene_count) % scene_count);
}

std::string DailyOpening(int scene_index) {
  std::string keys = "1 <space> 2";
  for (int i = 0; i < scene_index; ++i) keys += " <down>";
  return keys + " <enter> 1";
}

int ShippedSceneCount(const fs::path& shipped) {
  std::string text;
  pc::os_files::ReadWholeFile(shipped / "SCENES.DAT", text);
  int lines = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (!line.empty()) ++lines;
  }
  return std::min(lines / 2, int(scores::SceneCount));
}

int32_t Today() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return int32_t(std::chrono::duration_cast<std::chrono::seconds>(now).count() / 86400);
}

}  // namespace app::verdict
