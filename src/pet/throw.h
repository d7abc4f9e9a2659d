// Throwing the mascot: grabbing it in the panel or on the desktop, carrying it and letting it
// fly over the monitors onto window tops and floors. GUI thread only.
#pragma once
#include <windows.h>

#include <chrono>

#include "mascot/mascot.h"
#include "pet/flight.h"

// The held mascot swings and dangles with the cursor's speed: sets the figure, pose and frame.
void grabAnim(petFX& fx, int& pose, int& frame);
// The velocity of the held mascot from its last positions (px/s).
vel2 grabVel();

// The mascot is taken out of the panel (or off the desktop) and follows the pointer.
void startGrab();
// Moves the held mascot to the cursor.
void followCursor();
// A mouse message of the window holding the mouse during a grab (the one being handled): its
// point and time are what the throw is measured by.
void grabInput(UINT msg);
// The held mascot is let go: home when slow over the panel, into the bin, or it flies.
void releaseGrab();
// Sends the mascot flying from walker top-left (x, y) at v over the monitors and window tops of
// now (it jumps out of the Recycle Bin); shows the walker there.
void flyMascot(double x, double y, vel2 v);
// Per frame: the held or flying mascot.
void updateThrow();
// Where a thrown mascot goes after lying dazed at (x, y): it rests there in pet mode, else it
// walks home into the panel.
void walkHomeFrom(int x, int y);
