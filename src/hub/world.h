// The play-state cards: the quests, needs, streak and level rewards that close the hub's today
// page. Immediate-mode like every page: each pass draws them again from the configuration copy.
// GUI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/text.h"
#include "kit/widgets.h"

struct Config;

// One daily quest of the play state, its texts cut for one line.
struct playQuest {
  std::string id, text;
  int64_t goal = 0, have = 0, coins = 0;
  bool done = false, claimed = false;
};
// The play state's quests in the order sent; none without play state. Entries that are no
// objects are skipped, fields of the wrong type read as zero.
std::vector<playQuest> questsOf(const Config& c);

void worldQuestList(pagePainter& p, const Config& c);
void worldNeedsCard(pagePainter& p, const Config& c);
void worldStreakCard(pagePainter& p, const Config& c);
void worldLevelRoad(pagePainter& p, const Config& c);

// What the level road lists: the levels with rewards, each with its texts in order.
struct levelRow {
  int level = 0;
  std::vector<std::string> texts;
};
std::vector<levelRow> levelRoad();
