// The mascot's visits to the maker's website: the task "site" watches the foreground window's
// title every 0.7 s and posts event 46 while the website is in front and 51 once it left; the GUI
// thread walks the mascot onto the browser window's top edge, lets it comment and romp there, and
// brings it home. The twin bridge reads the visit's times (mascot/sitetimes.h); the visit's own state
// is the GUI thread's.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "mascot/physwalk.h"

// ---- pieces without a window ----

// (section, whether the title is the maker's website). host: the web service's host name.
std::pair<std::string, bool> siteTitleFor(const std::string& title, const std::string& host);
std::pair<std::string, bool> siteTitle(const std::string& title);

// The watcher's memory between rounds.
struct siteWatchState {
  bool seen = false;
  steadyStamp leaveAt;  // when the site was first missed
};
enum class siteFront { none, own, other };
// One round: 46 when the site is in front, 51 once it has been missed for more than 1.2 s, 0
// otherwise. The program's own windows in front only reset the leave timer.
int siteWatchStep(siteWatchState& w, siteFront front, bool match, steadyTime now);

// What decides whether a visit may start, in the order it is asked.
struct siteVisitFacts {
  bool powerSave = false, held = false, important = false, away = false, noWalker = false, partying = false;
  bool petMode = false, mascotOff = false;
  int frameW = 0, minFrameW = 200;
};
// (start, reason): the reason a visit cannot start now; no start and no reason while an approach runs.
std::pair<bool, std::string> siteVisitGate(const siteVisitFacts& f);

// The walk of a visit: from start (a current position, or the home) onto the browser frame's top
// edge, a 3.5 s pause there, then nine romping steps. arrival: index of the arrival point.
struct sitePlan {
  walkPlan plan{pxPoint{}};
  size_t arrival = 0;
};
sitePlan buildSitePlan(const walkWorld& w, pxPoint start, bool fromHome, bool petMode, const pxRect& frame);
// Six more romping steps around x on surface s.
walkPlan siteRompPlan(const walkWorld& w, pxPoint at, const surf& s);

// The comment lines of a section (those of any other section for an unknown one).
const std::vector<std::string>& siteLines(const std::string& section);

// The bridge's window of time: the last visit began at most 6 minutes ago and the site was in
// front at most 2 minutes ago.
bool siteBridgeWindow(const steadyStamp& visitStart, const steadyStamp& lastSeen, steadyTime now);

// ---- the task and the GUI thread ----

std::string windowTitle(HWND w);
// The task "site". Never returns.
void siteWatchLoop();
void onSiteSeen(HWND browser);
void onSiteLeft();
// Returns "" when a visit started (or an approach still runs), else why not.
std::string startSiteVisit(HWND browser, const std::string& section);
void siteRompAgain(int32_t x, int32_t y);
// A random line for that website section.
void siteComment(const std::string& section);
