// Throwing the mascot: grabbing it in the panel, carrying it and letting it fly.
#pragma once
#include <chrono>

#include "mascot/mascot.h"

// The held or thrown walker's top-left, kept in fractions between frames.
struct throwPoint {
  double x = 0, y = 0;
};
extern throwPoint throwPos;
// A thrown mascot lies dizzy until then after it comes to rest.
extern std::chrono::steady_clock::time_point throwRestUntil;
// The held mascot swings and dangles with the cursor's speed: sets the figure, pose and frame.
void grabAnim(petFX& fx, int& pose, int& frame);

// The mascot is taken out of the panel and follows the pointer.
void startGrab();
// The held mascot is let go (and flies with the pointer's speed).
void releaseGrab();
// Per frame: the held or flying mascot.
void updateThrow();
