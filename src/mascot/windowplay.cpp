#include "mascot/windowplay.h"

std::string winPlayMode;

std::pair<RECT, bool> climbableRect(HWND) { return {RECT{}, false}; }
bool tryWindowClimb() { return false; }
void updateWindowPlay() {}
void startWinFall(const std::string&) {}
void winPlayPose(petFX&, int&) {}
