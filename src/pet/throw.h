// Throwing the mascot: grabbing it in the panel, carrying it and letting it fly.
#pragma once

// The mascot is taken out of the panel and follows the pointer.
void startGrab();
// The held mascot is let go (and flies with the pointer's speed).
void releaseGrab();
// Per frame: the held or flying mascot.
void updateThrow();
