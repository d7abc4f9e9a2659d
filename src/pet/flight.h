// Things that fly under gravity: the thrown mascot and the ball. The pointer's recent positions
// give the release velocity; one step moves a box under gravity, bounces it off monitor edges,
// lands it on window tops and floors and rolls it out.
//
// Pure: no Windows calls and no module state. Monitors, ledges, the box's rules, dt and the
// hooks come in as arguments, so every rule is checked on made-up desktops. pet/throw.cpp and
// pet/ball.cpp feed it the real desktop.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "mascot/physwalk.h"

using flightClock = std::chrono::steady_clock;

// ---- the pointer's recent positions

struct vel2 {
  double x = 0, y = 0;
};

struct motionSample {
  double x = 0, y = 0;
  flightClock::time_point t{};
};

// The last six positions of a held thing; sample k sits in slot k mod 6.
struct sampleRing {
  std::array<motionSample, 6> slots{};
  int count = 0;  // samples written since the grab
  void add(double x, double y, flightClock::time_point t);
};

// Velocity between the newest sample and the oldest of the (at most five) older ones taken no
// more than `window` before `ref`; (0, 0) with fewer than two samples or a span of 10 ms or less.
vel2 ringVelocity(const sampleRing& r, flightClock::time_point ref, double window);
// The release of a throw: against now, over 120 ms.
inline vel2 releaseVelocity(const sampleRing& r, flightClock::time_point now) { return ringVelocity(r, now, 0.120); }
// The let-go of a held thing, from the pointer's input in the order it came (each at the input's
// own time) up to the let-go's time: input stamped later is no part of the swing, and input that
// came out of order counts at its time. As releaseVelocity; when nothing older than the let-go
// lies in its window (moves that reached a busy program merged into one), the speed since the
// sample before, none when that is more than half a second old (a slow drag).
vel2 letGoVelocity(std::vector<motionSample> input, flightClock::time_point letGo);
// The swing of the held mascot: against the newest sample's time, over 100 ms.
vel2 heldVelocity(const sampleRing& r);

// Each component clamped to ±limit.
vel2 clampVel(vel2 v, double limit);

// ---- settings

// "moon" 0.3, "heavy" 1.8, anything else 1.
double gravityFactor(std::string_view gravity);
// "low" 0.3, "super" 0.85, anything else 0.55.
double bounceRestitution(std::string_view bounce);

// ---- one step

struct flyer {
  double x = 0, y = 0;    // top-left of the box, screen px
  double vx = 0, vy = 0;  // px/s
  int bounces = 0;
};

// What kind of thing flies.
struct flightRules {
  int32_t w = 0, h = 0;   // the box
  int32_t foot = 0;       // the feet stand this far above the box's bottom (on window tops)
  double g = 2600;        // px/s²
  double e = 0.55;        // restitution at walls, tops and floors
  double bounceMin = 500; // landing faster than this bounces
  double friction = 0.02; // rolling: vx × friction^dt
  double restSpeed = 40;  // the roll ends below this
};

struct flightWorld {
  std::vector<pxMon> mons;     // the box selects one by its centre; never empty while flying
  std::vector<pxRect> ledges;  // left, top, right, bottom of window tops it can land on
};

// Hooks of the mascot's flight; the ball has none.
struct flightHooks {
  // After the move while falling: true when the box fell into the Recycle Bin (the step ends).
  std::function<bool(const flyer&)> intoBin;
  // Thrown faster than handOffSpeed past an outer edge of the desktop: true when a team mate
  // took it (the step ends); false lets it bounce like off any wall.
  std::function<bool(bool toLeft, const flyer&)> handOff;
  double handOffSpeed = 1100;
};

enum class flightStep {
  flying,  // in the air, or landed and still rolling
  rested,  // came to rest this step (vx is 0)
  bin,     // fell into the Recycle Bin
  away     // handed to a team mate
};

// Advances f by dt seconds (the caller caps dt).
flightStep stepFlight(flyer& f, const flightWorld& w, const flightRules& r, double dt, const flightHooks& h = {});

// Puts a box whose centre lies on no monitor of `mons` onto the floor of the nearest one (a
// monitor removed or a window closed under a resting mascot); true when it moved it.
bool keepOnMonitors(flyer& f, const std::vector<pxMon>& mons, const flightRules& r);

// A throw worth the achievement: more than two bounces, or carried over more than half the
// width of the monitor it ended on.
bool throwAchieved(int bounces, double startX, double endX, const pxMon& m);

// The Recycle Bin takes a mascot whose feet's middle (walker top-left (x, y), width w, unit u)
// lies within the bin horizontally and between its top and 2 units below its bottom; an empty
// bin takes nothing. Bounds inclusive.
bool binCatches(const pxRect& bin, double x, double y, int32_t w, int32_t u);
