// The bar of team mates in the panel and the leaderboard page. Team play is not built: both are
// empty.
#pragma once
#include <vector>

#include "overlay/menu.h"

struct painter;

// The team bar; its height, or 0.
int renderTeamBar(const painter& p, int x, int y, int w);

// The leaderboard page.
std::vector<mItem> boardMenuItems();
