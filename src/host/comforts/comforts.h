// The player's comforts: what a host adds around the game (a status line, marks over the
// picture, sounds, English words) and the game's house rules, each the player's choice and
// each off in the original way to play. The program reads the choice from the command line
// (--comforts) or the player's settings file and hands it to the host; the settings screen
// changes it. House rules are only named here: the game applies them from the next start.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::comforts {

enum class Comfort : uint8_t { StatusLine, FoodRing, Sounds, English, PushDown, LastScene, CapitalQ };
inline constexpr int ComfortCount = 7;

struct ComfortInfo {
  Comfort comfort;
  std::string_view name;  // as --comforts and the settings file spell it
  std::string_view says;  // what the settings screen says it does, in ASCII
  bool house_rule;        // changes what the game does: taken at the next start, and recorded
};
extern const std::array<ComfortInfo, ComfortCount> Comforts;

inline constexpr int DefaultVolume = 60;  // percent

struct Settings {
  uint8_t on = 0;  // a bit for each Comfort
  int volume = DefaultVolume;  // 0 to 100
  bool muted = false;

  bool Has(Comfort c) const { return (on >> int(c)) & 1u; }
  void Set(Comfort c, bool value) {
    on = uint8_t(value ? on | (1u << int(c)) : on & ~(1u << int(c)));
  }
  bool operator==(const Settings&) const = default;
};

// "all", "none", or names joined by commas; nullopt and the reason in error for a name that
// is no comfort. Only the comforts (volume and mute stay as in base).
std::optional<Settings> ParseComfortList(std::string_view list, Settings base, std::string& error);
// The names that are on, joined by commas in the table's order; "none" for none.
std::string ComfortList(const Settings& settings);

// The settings file: "comforts: LIST", "volume: N", "muted: yes|no" lines, # comments. A line
// it does not know, or a bad value, is passed over so that a file edited by hand or by a
// later version never stops the game; what is missing keeps its default.
Settings ParseSettingsFile(std::string_view text);
std::string SettingsFileText(const Settings& settings);

}  // namespace host::comforts
