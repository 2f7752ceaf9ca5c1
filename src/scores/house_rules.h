// House rules: the few changes to what the game does that a player may choose. Each is off
// unless the program turns it on before the game starts, and a recording names those it was
// played under, so the game's own record stays exact. The table's file keeps its format
// under every rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scores {

struct HouseRules {
  bool pushDown = false;   // a new result pushes the entries below it down one; the 18th falls off
  bool lastScene = false;  // the scene menu's cursor stops at the last scene with a picture file
  bool capitalQ = false;   // Q leaves the game-over screen as q does (Caps Lock)
  bool operator==(const HouseRules&) const = default;
};

extern HouseRules Rules;

// "push-down", "last-scene", "capital-q" in this order, joined by commas; empty for none.
std::string HouseRuleNames(const HouseRules& rules);
// Sets the rule of that name in rules; false for a name that is no house rule.
bool SetHouseRule(HouseRules& rules, std::string_view name);

void ResetHouseRules();

}  // namespace scores
