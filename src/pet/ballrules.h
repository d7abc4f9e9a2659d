// The toy ball's rules without a window: how it flies, where the fetching mascot stands, and when
// a fetch has been lost so the ball must go back into the panel.
#pragma once
#include <cstdint>

#include "base/clock.h"
#include "mascot/state.h"
#include "pet/flight.h"

// A ball of edge `size` under gravity g (px/s²): it keeps 65 % of its speed at every wall, top
// and floor whatever the bounce setting, stays down at 300 px/s or less and rolls out below 30.
flightRules ballFlightRules(int32_t size, double g);

// The walker's top-left for fetching a ball lying at (bx, by): the feet level with the ball's
// bottom, just left of it.
pxPoint fetchSpot(double bx, double by, int32_t ballSize, int32_t u);

// A ball lying on the desktop or carried home belongs to the fetch walk that started at
// `fetchWalk`; once that walk has ended or another one replaced it, nothing will bring the ball
// back and it must return to the panel. False for a ball in the panel, held or flying.
bool fetchLost(const mascotRecord& m, steadyTime fetchWalk);

// A flight that has not come to rest after this long (a ball wedged between window tops) ends
// where it is, so the fast animation never runs on for a ball nobody sees.
inline constexpr auto ballFlightLimit = std::chrono::seconds(30);
