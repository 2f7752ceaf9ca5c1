/*
 * Holds the table of comforts and turns Settings into text and back. ParseComfortList and
 * ComfortList handle the comma list, and the two settings file functions build on them, so both
 * places share one spelling. A list with an unknown name is refused with a reason, while the file
 * reader passes over what it cannot use.
 */
#include "host/comforts/comforts.h"

#include <charconv>

namespace host::comforts {

// ComfortList and the settings screen follow this order, but the bits in Settings::on come from
// the enum value, so moving a row does not change a saved choice. Changing a name does: files that
// hold the old one no longer parse.
const std::array<ComfortInfo, ComfortCount> Comforts = {{
    {Comfort::StatusLine, "status-line", "score, delay, scene, next speed-up", false},
    {Comfort::FoodRing, "food-ring", "a ring round the food, the head marked", false},
    {Comfort::Sounds, "sounds", "meal, death, speed-up, keys, hall of fame", false},
    {Comfort::English, "english", "the first screen and the scores in English", false},
    {Comfort::PushDown, "push-down", "a new score pushes the rest down", true},
    {Comfort::LastScene, "last-scene", "the scene menu stops at the last scene", true},
    {Comfort::CapitalQ, "capital-q", "Q leaves game over as q does", true},
}};

namespace {

// Dropping a trailing CR lets files with CR LF line ends read like those with LF.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<Settings> ParseComfortList(std::string_view list, Settings base, std::string& error) {
  list = Trim(list);
  if (list == "all") {
    // One bit for each comfort: (1 << 7) - 1 is 127. The field on is 8 bits wide, so it has room
    // for eight comforts at most.
    base.on = uint8_t((1u << ComfortCount) - 1);
    return base;
  }
  // base is a copy, so clearing it here leaves the caller's settings whole if a later name is
  // refused.
  base.on = 0;
  if (list == "none") return base;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // Without a further comma the length is npos, which takes the rest. In "food-ring, english"
    // the first comma is at 9, the next search starts at 10, and Trim removes the blank.
    const std::string_view name = Trim(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
    bool known = false;
    for (const ComfortInfo& info : Comforts) {
      if (info.name == name) {
        base.Set(info.comfort, true);
        known = true;
      }
    }
    // An empty name counts as unknown too, so an empty list or a comma at the end is refused. So
    // is "all" or "none" among other names.
    if (!known) {
      error = "no comfort is called '" + std::string(name) + "' (all, none, or of: ";
      for (const ComfortInfo& info : Comforts) error += std::string(info.name) + (&info == &Comforts.back() ? ")" : ", ");
      return std::nullopt;
    }
    if (comma == std::string_view::npos) return base;
    start = comma + 1;
  }
}

std::string ComfortList(const Settings& settings) {
  std::string list;
  for (const ComfortInfo& info : Comforts) {
    if (!settings.Has(info.comfort)) continue;
    if (!list.empty()) list += ',';
    list += info.name;
  }
  return list.empty() ? "none" : list;
}

Settings ParseSettingsFile(std::string_view text) {
  Settings settings;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t colon = line.find(':');
    if (line.starts_with('#') || colon == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (name == "comforts") {
      std::string ignored;
      // One unknown name drops the whole line and keeps the comforts set so far. A later good line
      // replaces an earlier one.
      if (const auto parsed = ParseComfortList(value, settings, ignored)) settings = *parsed;
    } else if (name == "volume") {
      int volume = 0;
      const auto [at, failure] = std::from_chars(value.data(), value.data() + value.size(), volume);
      // The number must fill the whole value: "60%" stops short of the end and is ignored, as is
      // 101.
      if (failure == std::errc() && at == value.data() + value.size() && volume >= 0 && volume <= 100) {
        settings.volume = volume;
      }
    } else if (name == "muted" && (value == "yes" || value == "no")) {
      settings.muted = value == "yes";
    }
  }
  return settings;
}

std::string SettingsFileText(const Settings& settings) {
  return "# wyrmbit's settings: the comforts chosen with --comforts or on the settings screen\n"
         "comforts: " +
         ComfortList(settings) + "\nvolume: " + std::to_string(settings.volume) +
         "\nmuted: " + (settings.muted ? "yes" : "no") + "\n";
}

}  // namespace host::comforts
