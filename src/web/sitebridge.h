// The website twin bridge. Not built: no twin events arrive.
#pragma once

// The twin bridge's background work. Not built: returns at once.
void siteBridge();
// Plays the queued twin events on the mascot.
void runBridgeEvents();
