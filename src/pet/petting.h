// The panel mascot's hearts and its pose from the reactions' time stamps: the rules without a
// window. Times are the steady clock's.
#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

#include "mascot/physwalk.h"

using petClock = std::chrono::steady_clock;

struct heart {
  double x = 0, y = 0;  // start point, panel client px
  double vx = 0;        // sideways drift factor
  petClock::time_point born;
};
constexpr size_t maxHearts = 30;
constexpr double heartLife = 1.4;  // seconds

// Appends n hearts rising from the top of the mascot's rectangle (lift: 4 px scaled below its
// top), each born up to 119 ms back so they do not move in step; keeps the newest 30.
void addHearts(std::vector<heart>& hs, int n, const pxRect& mascot, int32_t lift, petClock::time_point now,
               const walkRand& r);
// Drops the hearts older than their life, keeping the order.
void ageHearts(std::vector<heart>& hs, petClock::time_point now);
// A heart's top-left at age a seconds; rise: 45 px scaled per second (the drift is not scaled).
pxPoint heartAt(const heart& h, double a, int32_t rise);
// The heart sprite, '#' a square.
extern const char* const heartRows[4];

// What the pose of a frame is made from.
struct poseIn {
  petClock::time_point now;
  int64_t unixMs = 0;  // wall clock, for the dance and chewing rhythm
  petClock::time_point hopAt, danceUntil, happyUntil, chewUntil;
  bool eyesFollow = false;  // animEyes on and powerSave off
  int32_t cursorDx = 0, cursorDy = 0;  // cursor minus the mascot's centre, screen px
  double scale = 1;                    // dpiScale
};
struct poseOut {
  int32_t dx = 0, dy = 0;  // body offset, px (y down)
  int lookX = 0, lookY = 0;
  bool happy = false, eyesShut = false, mouthOpen = false;
};
poseOut mascotPose(const poseIn& in);
