// The bar of team mates in the panel, and the team's leaderboard (menu row, menu page and the Team
// page's card).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/menu.h"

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

// One place of the leaderboard, as the server ranked it.
struct boardEntry {
  std::string memberId, name;
  int64_t pets = 0, throws = 0, feeds = 0, dances = 0, done = 0;
  int64_t score = 0;
  bool hasScore = false;
  // The server's score when it sent one, else the five counts added.
  int64_t points() const;
  bool operator==(const boardEntry&) const = default;
};
// The board of a sync reply: (entries, true) when "board" is a list of entries (an empty one
// included); (nothing, false) when it is missing, null or of the wrong shape.
std::pair<std::vector<boardEntry>, bool> parseBoard(const nlohmann::json& reply);
// The board of the last good sync and whether it carried one (copied under teamMu).
std::pair<std::vector<boardEntry>, bool> boardCopy();
// "🥇", "🥈", "🥉", then "4.", "5.", ...
std::string boardMedal(int index);
std::string boardStatsLine(const boardEntry& e);
// (place of the member, 0 when not on the board; number of entries).
std::pair<int, int> myBoardRank(const std::vector<boardEntry>& entries, const std::string& me);
// The courier menu's row to the board page; none without a board.
std::optional<mItem> boardMenuEntry();
// The menu page "board".
std::vector<mItem> boardMenuItems();
struct pagePainter;
struct Config;
// The Team page's leaderboard card; nothing while no sync brought a board.
void secBoard(pagePainter& p, const Config& c);
