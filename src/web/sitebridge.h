// The website twin bridge.
#pragma once

// The task "bridge". Never returns.
void siteBridge();
// Plays the queued twin events on the mascot.
void runBridgeEvents();
