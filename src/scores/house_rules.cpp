/*
 * One table ties each rule's text name to its flag, and both listing the active rules and
 * switching one on walk it.
 */
#include "scores/house_rules.h"

namespace scores {

HouseRules Rules;

namespace {

struct NamedRule {
  std::string_view name;
  bool HouseRules::*flag;
};

constexpr NamedRule NamedRules[] = {
    {"push-down", &HouseRules::pushDown},
    {"last-scene", &HouseRules::lastScene},
    {"capital-q", &HouseRules::capitalQ},
};

}  // namespace

std::string HouseRuleNames(const HouseRules& rules) {
  std::string names;
  for (const NamedRule& rule : NamedRules) {
    if (!(rules.*rule.flag)) continue;
    if (!names.empty()) names += ',';
    names += rule.name;
  }
  return names;
}

// The match is exact and takes one name per call, so "push-down,capital-q" as HouseRuleNames joins
// it matches nothing; flags already set stay set.
bool SetHouseRule(HouseRules& rules, std::string_view name) {
  for (const NamedRule& rule : NamedRules) {
    if (rule.name == name) {
      rules.*rule.flag = true;
      return true;
    }
  }
  return false;
}

void ResetHouseRules() { Rules = {}; }

}  // namespace scores
