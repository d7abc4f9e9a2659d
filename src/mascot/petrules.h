// The free pet's rules apart from the windows: which activity it starts, how it rides a window
// the user moves, what a mouse message on the walker does, and where the panel docks beside it.
//
// Pure: positions, the walker's size and unit, the random source and the clock come in as
// arguments; the desktop (work areas, floors, window lists and rectangles) comes in through
// small providers, so every rule runs on a synthetic desktop. pet.cpp binds the real ones.
//
// Index
//   activities
//   riding a window
//   the mouse on the walker
//   the panel beside the pet
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mascot/physwalk.h"

// The work area of the monitor at a screen point.
using workAtFn = std::function<pxRect(int32_t x, int32_t y)>;

// =====================================================================================
// activities
// =====================================================================================

enum class petActKind {
  none,         // nothing this time (a stroll target too close)
  stroll,       // a plain walk at the pet's height to `to`
  climb,        // the window climb started its own walk
  sameMonitor,  // a planned walk to the floor point `to` of the pet's monitor
  anyMonitor    // a planned walk to the floor point `to` of any monitor
};

struct petAct {
  petActKind kind = petActKind::none;
  pxPoint to;
  bool operator==(const petAct&) const = default;
};

struct petActIn {
  pxPoint pos;  // the pet's resting place (walker top-left)
  surf cur;     // the surface it stands on
  walkGeom g;
  workAtFn workAt;                       // monitor at a point, else the nearest
  std::function<bool()> tryClimb;        // picks a window and walks to it; false when none qualifies
  std::function<pxPoint()> anyFloorPoint;  // a floor point of a monitor chosen by work-area size
};

// Draws r = intn(100) and the activity's own numbers, in that order: 0..54 stroll on the current
// surface, 55..64 climb a window (else a walk on the same monitor), 65..91 the same monitor,
// 92..99 any monitor.
petAct choosePetAct(const petActIn& in, const walkRand& rnd);

// The floor target on the monitor whose work area is `work`: sc(200) to sc(499) left or right
// of the pet, kept sc(20) inside; a monitor too narrow for that gives its left edge + sc(20).
pxPoint sameMonitorTarget(pxPoint pos, const pxRect& work, const walkGeom& g, const walkRand& rnd);

// =====================================================================================
// riding a window
// =====================================================================================

struct rideState {
  const void* wnd = nullptr;  // the window the pet stands on, nullptr for none
  pxRect rect;                // its rectangle as last seen
  bool counted = false;       // this ride was counted for the game
  steadyStamp scanAt, saidAt;  // the last search for a window, the last line about its moving
};

struct rideIn {
  walkGeom g;
  walkClock::time_point now;
  std::function<int32_t(int32_t x)> floorAt;  // the walker's top on the floor under x
  workAtFn workAt;
  std::function<const perchLists&()> scan;    // refreshes and returns the window lists
  std::function<std::pair<pxRect, bool>(const void*)> liveRect;  // frame and whether usable
};

struct rideOut {
  bool place = false;     // move the walker to the pet's new place
  bool count = false;     // count one "rides"
  std::string say;        // an exclamation for 2 s (and a hop); "" for none
  bool fall = false;      // the pet falls with fallLine
  std::string fallLine;
};

extern const std::vector<std::string> rideFastLines;
extern const std::vector<std::string> rideLostLines;

// One frame of the ride; pos is the pet's resting place and moves with the window. Random draws
// only pick lines.
rideOut rideStep(rideState& st, pxPoint& pos, const rideIn& in, const walkRand& rnd);

// =====================================================================================
// the mouse on the walker
// =====================================================================================

enum class petMouseMsg { move, leftDown, leftUp, leftDouble, rightUp };

enum class petMouseAct {
  none,
  grab,          // startGrab
  pet,           // one stroke
  arm,           // a press that may become a grab: capture the mouse, note the time
  catchThrown,   // capture the mouse and grab the flying mascot
  poke,          // release the capture and poke
  throwIt,       // release the capture and let the held mascot fly
  dance,
  openWardrobe   // the hub's wardrobe page
};

struct petMouseFlags {
  bool petMode = false, walking = false, flying = false, grabbed = false;
  bool idle = false, winPlay = false, away = false;
};

struct petMouseState {
  bool dragArmed = false;
  pxPoint pressPos;
  std::optional<pxPoint> lastMousePos;  // none before the first move: hovering once is no stroke
  double strokeDist = 0;
};

petMouseAct petMouseStep(petMouseState& st, petMouseMsg m, pxPoint cursor, const petMouseFlags& f,
                         const walkGeom& g);

// =====================================================================================
// the panel beside the pet
// =====================================================================================

struct petPanelIn {
  bool menuOpen = false;
  bool menuDragged = false;  // the user dragged the open menu to menuDragPos
  pxPoint menuDragPos;
  pxPoint menuAnchor;        // the cursor where the menu was opened
  bool signShown = false;
  int32_t signLeft = 0, signRight = 0;
  pxPoint pet;               // the walker's top-left
  walkGeom g;
  workAtFn workAt;
};

// lo when hi < lo or v < lo, else the smaller of v and hi.
inline int32_t clampLow(int32_t v, int32_t lo, int32_t hi) { return (hi < lo || v < lo) ? lo : std::min(v, hi); }

// The panel's top-left for a panel of w × h: at the dragged menu, beside the menu's anchor, or
// docked beside the pet (right of it unless that runs off the work area).
pxPoint petPanelSpot(const petPanelIn& in, int32_t w, int32_t h);
