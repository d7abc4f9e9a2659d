// The mascot's own window on the desktop and its walks over the monitors.
//
// One walk at a time: curWalk is the running walk that strolls, plain walks, pet mode, window
// play and the grab all start, replace or break off. GUI thread only.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "mascot/physwalk.h"

extern HWND walkerWnd;     // class "OrviskWalker"; 0 until created
extern bool petWalking;    // a walk runs
extern bool petGrabbed;    // held by the mouse
extern bool petFlying;     // flying after a throw

// The running walk: route, kinds, pauses, end times, start (moved on by freezes), callback and
// the walker's current position (curWalk.pos).
extern walkRun curWalk;
extern int walkerW, walkerH;  // the walker window's size
extern bool walkFaceLeft;     // the mascot looks to the left
extern bool walkClimbing;     // the current segment is a climb and still moving
extern int perchIndex;        // the route point the walk perches at, -1 for none
extern bool atPerch, perchSaid;
extern walkClock::time_point lastWalkAt;  // the last stroll started by startWalk

// The free pet's resting place (valid while petPlaced), and when it may next do something.
extern pxPoint petPos;
extern bool petPlaced;
extern walkClock::time_point petNextAct;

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

// Paints the walker's whole client area (walkerW × walkerH) into dc.
void renderWalker(HDC dc);
