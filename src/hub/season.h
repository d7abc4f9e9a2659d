// The season pass: the catalogue's current season, the names of its rewards, the today page's
// season card and the full tier list with its claim buttons. Read from the play state and the
// catalogue on every pass; GUI thread only.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/text.h"
#include "kit/widgets.h"

struct Config;

struct catReward {
  int64_t coins = 0;
  std::string item;
};
struct catTier {
  int64_t tier = 0;
  catReward free, premium;
};
struct catSeason {
  std::string id, name, from, until;
  std::vector<catTier> tiers;
};

// Every tier takes the same pass XP, whatever the catalogue says per tier.
inline constexpr int64_t passXpPerTier = 150;

// The player's season when the play state names one (only that one, even out of its dates),
// else the first whose dates hold today; none without a catalogue.
std::optional<catSeason> currentSeason();
std::optional<catSeason> currentSeason(const nlohmann::json& catalogRaw, const Config& c);
catReward readReward(const nlohmann::json& j);
// The item's name, else "–" for no coins, else the coins.
std::string rewardText(int64_t coins, const std::string& item);


// The pass as the play state has it. claimed stays empty when the list is missing: a missing list
// means nothing can be claimed, an empty one that nothing has been.
struct passState {
  int64_t xp = 0, tier = 0;
  std::optional<std::vector<int64_t>> claimed;
};
passState passOf(const Config& c);

// The tier list with its claim buttons.
void worldPass(pagePainter& p, const Config& c);
// The today page's season card; the tier list below it when opened.
void hubSeasonBanner(pagePainter& p, const Config& c);
extern bool showAllTiers;
