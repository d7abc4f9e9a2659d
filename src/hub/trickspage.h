// The tricks page: each trick trained once a day through the game service until it is learned,
// then shown on the desktop from here. GUI thread only.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hub/hubstate.h"
#include "kit/widgets.h"

struct Config;

// The play state's tricks, or before the first sync the catalogue's, none trained.
std::vector<hubTrick> trickList(const hubStateExtra& h, const hubCatalogExtra& cat);
// What a catalogue reward gives, as the status line names it: the item's name, "ein Trick-Item"
// for a pick, coins + " 🪙"; "" for none.
std::string trickRewardText(const nlohmann::json& reward);
// The win overlay of a learned trick: its reward line and item ("" for none).
struct trickWin {
  std::string line, item;
};
trickWin trickLearnedReward(const nlohmann::json& reply);
// Sends one day's training of the trick ("train") and answers the reply.
void trainTrick(const std::string& id, const std::string& name);
// Handles the reply of "train" (body as the service sent it).
void trainReply(const std::string& id, const std::string& name, const std::string& body);

void hubTricks(pagePainter& p, const Config& c);
