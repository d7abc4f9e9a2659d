// The hub's frame inside the settings window: its page and way back, the animation cadence of
// the window's 80 ms timer, the content area with the top bar and the win overlay, the navigation
// column with its badges, and the pieces every hub page uses (tabs, boxes). GUI thread only.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hub/hubstate.h"
#include "kit/widgets.h"

struct Config;

// The content starts this far below the window's top (design length): the top bar and a gap.
inline constexpr int hubTopH = 14 + 84;

// One row of the navigation column.
struct hubNavDef {
  const char* key;
  const char* icon;
  const char* title;  // German; shown through L
};
extern const std::vector<hubNavDef> hubNav;  // seven rows in column order

// The page shown ("today" at first) and the settings section the way back leads to.
const std::string& hubPage();
const std::string& hubReturnSection();
// Switches the page inside the open hub: a new page starts at its top and runs its open hooks.
void hubGo(const std::string& page);
// The settings window shows the hub: section "world" and no search.
bool hubMode();
// hubMode and the settings window is the foreground window.
bool hubFocused();
// Asked once per timer tick: whether the hub should repaint now.
bool hubAnimating();
// How many ticks hubAnimating counted while the hub was on screen (tests).
int hubAnimTicks();

// One layout pass of the content area right of the column at areaLeft.
void paintHubContent(HDC dc, int areaLeft, int contentLeft, int contentW, placedKeys& placed);
// The navigation column, colW wide; its regions come after the content's.
void paintHubNav(HDC dc, int colW);
// While the search index is built: the hub's findable words.
void hubIndex(pagePainter& p);

// Badge text by page key; none without play state.
std::map<std::string, std::string> hubBadges(const Config& c);
// Owned ids of the play state the items database knows, duplicates included.
int ownedDBCount(const Config& c);
// Owned catalogue items the user has not seen in the wardrobe yet.
int newItemCount(const Config& c);
// Plants still growing that want water today, and tricks not learned and not trained today.
int thirstyPlants(const hubStateExtra& h);
int trainableTricks(const hubStateExtra& h);

// A row of pill tabs at the painter's position; a click on another tab picks it and repaints.
void hubTabs(pagePainter& p, const std::vector<std::string>& keys, const labelMap& labels, const std::string& current,
             const std::function<void(const std::string&)>& pick);
// A framed box with a border tinted by colour; nothing when outside the window.
void hubBox(HDC dc, int l, int t, int r, int b, COLORREF colour);

// The strip above every page: portrait, name and title, counters and the level bar.
void hubTopBar(HDC dc, int areaLeft, int x, int w, const Config& c);
// What the top bar's level line and bar show.
struct hubLevelView {
  int64_t level = 1, xp = 0, next = 50, base = 0;
  double fraction = 0;
  std::string line;  // "Level n", and with play state the XP still needed
};
hubLevelView hubLevelOf(const Config& c);

// Where the hub asks for a sync and reads the foreground window (tests replace them; an empty
// function restores the real one).
void setHubSync(std::function<void()> fn);
void setHubForeground(std::function<HWND()> fn);
