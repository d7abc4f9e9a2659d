// The bar of team mates in the panel, and the leaderboard page (not built: empty).
#pragma once
#include <cstdint>
#include <vector>

#include "overlay/menu.h"

struct painter;
struct teamMember;

// The team bar: mini mascots with names, or the list with usage bars when a mate shares usage and
// the panel shows usage; its height, or 0 when the user is in no team, hides the bar or is alone.
int renderTeamBar(const painter& p, int x, int y, int w);
// One mate's mini mascot, body top-left at (x, y), pixel scale s; index staggers the animation.
void drawTeamMini(const painter& p, int64_t now, int x, int y, int s, int index, const teamMember& m);
// The list form: a row per mate (six at most, then "+n"); its height.
int renderTeamList(const painter& p, int x, int y, int width, const std::vector<teamMember>& mates, int64_t now);
// The mini mascot's pose: still while offline, a light bob without the Claude features, else by
// status.
int teamMiniMood(int64_t now, const teamMember& m, bool claudeOff);

// The leaderboard page.
std::vector<mItem> boardMenuItems();
