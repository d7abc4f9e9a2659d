// Pet mode: the panel travels beside the free-roaming mascot.
#pragma once
#include <windows.h>

// Applies the petMode setting to the mascot when it changed. Called by refresh.
void syncPetMode();
// The panel's top-left in pet mode for a panel of w x h pixels.
POINT petOverlayPos(int w, int h);

// Per frame: the free mascot in pet mode. Pet mode on and the pet resting (not walking, held,
// flying, away, playing on a window, on the UFO or in the bin).
void updatePet();
bool petIdle();
