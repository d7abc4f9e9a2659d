// What the pet's gestures tell the floors above: a poke, a stroke, the held mascot's cursor, and the
// mascot thrown past an outer screen edge, which a team mate may catch. wireFigureHooks
// (app/figurewire.h) fills them at start-up; until then the news goes nowhere and no one catches
// the mascot. GUI thread.
#pragma once
#include <functional>

struct gestureHooks {
  std::function<void()> poked = [] {}, stroked = [] {};
  // The held mascot's cursor (screen px), on every move.
  std::function<void(int x, int y)> heldAt = [](int, int) {};
  // The flying mascot at the left or right edge: centreY its middle's height (screen px), vx and vy
  // its speed (px/s). True when a team mate took it and it left.
  std::function<bool(bool toLeft, double centreY, double vx, double vy)> thrownOff =
      [](bool, double, double, double) { return false; };
};
gestureHooks& gestureCalls();
