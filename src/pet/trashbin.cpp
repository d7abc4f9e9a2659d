#include "pet/trashbin.h"

std::string binGagPhase;
RECT binRect{};

bool locateRecycleBin() { return false; }
void startBinGag() {}
void updateBinGag() {}
bool binGagActive() { return false; }
void drawBinHat(HDC, POINT, int) {}
