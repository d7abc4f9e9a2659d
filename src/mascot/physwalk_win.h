// The walk geometry on the real desktop: reads the top-level windows and the monitors into the
// inputs of physwalk.h, and binds the shared random source, the scale and the panel's state.
// GUI thread only.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "mascot/worldmon.h"
#include "mascot/physwalk.h"

// The window lists of the last refresh (z order, topmost first); read them right after perchSpot.
extern perchLists walkWindows;

// Refills walkWindows from the desktop's top-level windows (EnumWindows). Windows of this process,
// hidden, minimised and cloaked ones, the desktop and the taskbars never count.
void perchSpot(const walkGeom& g);

// The window's class name (at most 64 UTF-16 units).
std::string windowClass(HWND w);

pxRect pxFromRect(const RECT& r);
std::vector<pxMon> pxMonitors(const std::vector<monRect>& mons);

// The unit from walkUnit and the display scale from sc, with the walker's current size.
walkGeom liveWalkGeom(int32_t walkerW, int32_t walkerH);
// The program-wide generator (randBelow) as the planner's random source.
walkRand sharedWalkRand();
// Refreshes the window lists and returns the surfaces over the given monitors.
std::vector<surf> worldSurfaces(const std::vector<monRect>& mons, const walkGeom& g);
// Fresh monitors, surfaces and the shared random source for one plan.
walkWorld liveWalkWorld(const walkGeom& g);

// The stroll's home watch of the running walk (homeHold holds the walk in place).
extern homeWatchState homeState;
// The angry face shows while the home is dragged away and shortly after.
bool walkAngry();

// homeWatch with the panel's drag state, the configuration and the wall clock; speaks and plays
// the sound when the mascot complains or has to take a new way home.
homeWatchAct homeWatchLive(walkRun& run, homeWatchState& st, pxPoint home, const walkGeom& g);
