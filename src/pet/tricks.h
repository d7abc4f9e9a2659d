// Tricks the mascot performs: moved, lifted, turned or squeezed, with props behind and in front.
// GUI thread.
#pragma once
#include <windows.h>

#include <string>

#include "mascot/mascot.h"

// Starts the trick of that name (an unknown name plays a short "Tadaa!").
void startTrick(const std::string& name);
// A trick runs now.
bool trickActive();
// The running trick's frame in place of the mascot, body top-left at (x, y), unit px.
void drawTrickFrame(HDC dc, int x, int y, int px);
// The dressed mascot turned by angle (radians) about its body's centre and scaled across by
// xScale; false when it could not be drawn so (no buffer, no parallelogram blit).
bool drawRotated(HDC dc, int x, int y, int u, int legPose, int frame, double angle, double xScale, const petFX& pose);
