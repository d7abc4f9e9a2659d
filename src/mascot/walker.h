// The mascot's own window on the desktop and its walks over the monitors.
//
// One walk at a time: mascot.walk is the running walk that strolls, plain walks, pet mode, window
// play and the grab all start, replace or break off. GUI thread only.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "mascot/physwalk.h"
#include "mascot/state.h"

extern HWND walkerWnd;  // class "OrviskWalker"; 0 until created

void createWalker();

// The mascot's pixel unit in screen pixels (walkSize clamped 2..6 times the display scale).
int walkUnit();
// sc(walkSize clamped to 2..6).
int walkUnitFor(int walkSize);
// The size of strolls and of the free pet: 25 u by 22 u with a fresh unit, resized in place.
void strollSize();

// A plain walk along the points (fewer than two: nothing, and done never runs).
void walkTo(const std::vector<pxPoint>& points, std::function<void(int32_t, int32_t)> done);
// A planned walk (points, kinds and pauses of a walkPlan).
void startPlannedWalk(const walkPlan& plan, std::function<void(int32_t, int32_t)> done);
// Where the walker stands when its mascot covers the panel's mascot (or the free pet's place).
pxPoint mascotHome();
// The walker's top when standing on the floor of the monitor under x.
int32_t petFloorAt(int32_t x);

// A stroll over the monitors; force skips "strolls on and due".
void startWalk(bool force);

// The sign "✔ Fertig!" with the latest finished session's name, for 4 s.
void importantWhileAway();

// Per frame: the walker window.
void updateWalker();

// Paints the walker's whole client area (mascot.walkerW × mascot.walkerH) into dc: the decision for this frame,
// then paintWalker.
void renderWalker(HDC dc);
struct walkerLook;
// Draws a decided look with the pixel unit u; nothing is decided here.
void paintWalker(HDC dc, const walkerLook& look, int u);
