// Copies of the overlay panel on the other monitors, and the display scale of the panel's monitor.
// GUI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

struct Config;

struct mirror {
  HWND hwnd = nullptr;
  int32_t w = 0, h = 0, x = 0, y = 0;  // as last applied to the window
  bool mini = false;                   // the mascot-only layout
  bool visible = false;                // as last applied
  int alpha = -1;                      // layered alpha as last applied
};
extern std::vector<mirror> mirrors;

// Work areas of every monitor except those equal to own, in enumeration order.
std::vector<RECT> otherMonitors(const RECT& own);
// Work areas of every monitor, in enumeration order.
std::vector<RECT> allWorkAreas();

// Top-left of a w x h mirror on work area r, in the same corner (or, for "custom", the same
// relative place) as the panel at panelX/panelY (size panelW x panelH) on its own work area.
POINT placeOn(const RECT& r, const RECT& own, int w, int h, const Config& c, int panelX, int panelY, int panelW, int panelH);

// One mirror per other monitor when otherMonitors is "full" or "mascot"; sized, placed, shown
// or hidden with the panel, repainted when the panel's content changed. Called by refresh as its
// last step.
void updateMirrors(bool visible, const Config& c, bool changed = true);
// Follows the DPI of the panel's monitor: new dpiScale and fonts when it changed.
void trackDPI();

// ---- pieces, exposed for tests ----

// Where updateMirrors gets the panel's work area, the other monitors and the mini layout's
// measured height; tests replace single entries (synthetic monitors).
struct mirrorEnv {
  std::function<RECT()> ownWork;
  std::function<std::vector<RECT>(const RECT& own)> targets;
  std::function<int(int w)> miniHeight;
};
mirrorEnv& mirrorServices();
mirrorEnv realMirrorEnv();

// What updateMirrors wants for one target: window size and top-left.
struct mirrorPlan {
  int w = 0, h = 0, x = 0, y = 0;
  bool mini = false;
};
// Plans every mirror for the given targets (miniHeight: the measured mini layout height,
// asked only in "mascot" mode).
std::vector<mirrorPlan> planMirrors(const std::vector<RECT>& targets, const RECT& own, const Config& c,
                                    int panelX, int panelY, int panelW, int panelH,
                                    const std::function<int(int w)>& miniHeight);
