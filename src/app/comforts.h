// The player's choice of comforts and house rules, as the program keeps and applies it: the
// settings file in the player's directory, the house rules it gives the game, and the view
// of the game it offers the hosts. main (and the page's program) use it once at start.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/comforts/comforts.h"
#include "host/comforts/game_view.h"
#include "scores/house_rules.h"

namespace app {

// Not a DOS name, so the game never takes it for one of its files.
inline constexpr std::string_view SettingsFileName = "wyrmbit-settings.txt";

// The settings kept in directory; the defaults (the original way to play) without a file.
host::comforts::Settings LoadSettings(const std::filesystem::path& directory);
// Writes them (through a new file and a rename, so a crash leaves the old or the new);
// empty on success, else the reason.
std::string SaveSettings(const std::filesystem::path& directory, const host::comforts::Settings& settings);

// The house rules that settings turns on, for the game at its start.
scores::HouseRules HouseRulesOf(const host::comforts::Settings& settings);

// The game's state as the hosts may see it (host/comforts/game_view.h), read now.
host::comforts::GameView ViewOfGame();
// Offers the hosts ViewOfGame from now on.
void OfferGameView();

}  // namespace app
