/*
 * Keeps the player's chosen settings between runs and carries data between them, the game and the
 * hosts. Loading parses the settings file, and saving writes its text back by way of a temporary
 * file. HouseRulesOf picks out the settings that alter the game, while OfferGameView registers
 * ViewOfGame, which copies the shared play state, scene and score table into a view.
 */
#include "app/comforts.h"

#include <algorithm>
#include <system_error>

#include "app/data_dir.h"
#include "pc/clock.h"
#include "pc/screen.h"
#include "pc/whole_files.h"
#include "play/play_state.h"
#include "scores/high_scores.h"
#include "scores/scenes.h"

namespace app {

namespace fs = std::filesystem;
using host::comforts::Settings;

Settings LoadSettings(const fs::path& directory) {
  std::string text;
  // A failed read of whatever kind, not just a missing file, yields the default settings and is
  // not reported.
  if (pc::os_files::ReadWholeFile(directory / SettingsFileName, text) != 0) return {};
  return host::comforts::ParseSettingsFile(text);
}

std::string SaveSettings(const fs::path& directory, const Settings& settings) {
  const fs::path file = directory / SettingsFileName;
  const fs::path temporary = directory / (std::string(SettingsFileName) + ".new");
  if (pc::os_files::ReplaceWholeFile(temporary, host::comforts::SettingsFileText(settings)) != 0) {
    return temporary.string() + ": cannot be written";
  }
  // The new file's data goes to disk before the rename, so the final name does not come to stand
  // for contents still unwritten.
  SyncToDisk(temporary);
  std::error_code error;
  fs::rename(temporary, file, error);
  if (error) return file.string() + ": " + error.message();
  return {};
}

scores::HouseRules HouseRulesOf(const Settings& settings) {
  scores::HouseRules rules;
  for (const host::comforts::ComfortInfo& info : host::comforts::Comforts) {
    if (info.house_rule && settings.Has(info.comfort)) scores::SetHouseRule(rules, info.name);
  }
  return rules;
}

host::comforts::GameView ViewOfGame() {
  const play::PlayState& s = play::State;
  host::comforts::GameView view;
  view.screen = pc::screen::Current();
  view.score = s.totalScore;
  view.frameDelay = s.frameDelay;
  view.dead = s.dead != 0;
  // The frames left times the delay of each: 10 left at a delay of 50 give 500. The clamps keep
  // the unsigned arithmetic from wrapping once the count passes the mark, or should the delay be
  // negative.
  view.ms_to_speed_up = (uint32_t(play::FramesPerSpeedUp) - std::min<uint32_t>(s.frameCount, play::FramesPerSpeedUp)) *
                        uint32_t(std::max<int16_t>(s.frameDelay, 0));
  view.scene = std::string(scores::CurrentScene.displayName.View());
  view.headX = s.headX;
  view.headY = s.headY;
  view.tailX = s.tailX;
  view.tailY = s.tailY;
  view.foodX = s.foodX;
  view.foodY = s.foodY;
  view.foodPresent = s.foodPresent != 0;
  view.wormColour = play::ColourWorm;
  view.foodColour = play::ColourFood;
  view.frames = pc::clock::DelayCount();
  uint64_t fingerprint = 14695981039346656037ull;  // FNV-1a over every entry's fields
  const auto mix = [&fingerprint](std::string_view bytes) {
    for (const char c : bytes) fingerprint = (fingerprint ^ uint8_t(c)) * 1099511628211ull;
  };
  for (const scores::HighScoreEntry& entry : scores::HighScoreTable) {
    mix(entry.name.View());
    mix(std::to_string(entry.score));
    mix(entry.sceneName.View());
  }
  view.hall_of_fame = fingerprint;
  return view;
}

void OfferGameView() { host::comforts::SetGameViewSource(ViewOfGame); }

}  // namespace app
