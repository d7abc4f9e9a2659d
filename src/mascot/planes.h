// Paper planes bringing team mates' parcels: the queue any thread fills, the flight the
// effects window plays.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "mascot/fireworks.h"

// Any thread: queues the plane while fewer than three wait (false: dropped) and tells the GUI
// thread either way. The job's deliver runs when its parcel lands.
bool queuePlane(const planeJob& job);

// GUI thread, driven by the effects window.
extern planeFlight flight;
bool planeActive();
void updatePlane(walkClock::time_point now, const planeArea& a);
// The banner (GDI), the sender's mascot, then the plane and the parcel (pixels); each returns
// the box around what it drew (empty for nothing).
pxRect drawPlane(HDC dc, const pixView& v, walkClock::time_point now, const planeArea& a);
pxRect drawParcel(const pixView& v, const planeArea& a);
