// Paper planes bringing team mates' parcels: the queue any thread fills, the flight the
// effects window plays.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "mascot/fireworks.h"

// Any thread: files the parcel through inbox (id, sender) at once and queues its plane (at most
// three wait).
void queuePlane(const planeJob& job, const std::function<void(const std::string&, const std::string&)>& inbox);

// GUI thread, driven by the effects window.
extern planeFlight flight;
bool planeActive();
void updatePlane(walkClock::time_point now, const planeArea& a);
// The banner (GDI), the sender's mascot, then the plane and the parcel (pixels); each returns
// the box around what it drew (empty for nothing).
pxRect drawPlane(HDC dc, const pixView& v, walkClock::time_point now, const planeArea& a);
pxRect drawParcel(const pixView& v, const planeArea& a);
