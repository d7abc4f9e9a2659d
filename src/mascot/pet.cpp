#include "mascot/pet.h"

HWND rideWnd = nullptr;

void syncPetMode() {}
POINT petOverlayPos(int, int) { return POINT{0, 0}; }

void updatePet() {}
bool petIdle() { return false; }
void onPetMouse(UINT) {}
std::pair<RECT, bool> liveWindowRect(HWND) { return {RECT{}, false}; }
bool petRide() { return false; }
