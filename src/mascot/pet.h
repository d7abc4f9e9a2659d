// Pet mode: the panel travels beside the free-roaming mascot.
#pragma once
#include <windows.h>

// Applies the petMode setting to the mascot when it changed. Called by refresh.
void syncPetMode();
// The panel's top-left in pet mode for a panel of w x h pixels.
POINT petOverlayPos(int w, int h);
