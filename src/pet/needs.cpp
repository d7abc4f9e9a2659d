#include "pet/needs.h"

void needsTick() {}

bool napping() { return false; }
void needsFun(int) {}
void needsFeed(int) {}
void startSpin() {}
void worldIdleSay() {}
std::vector<mItem> needsMenuItems() { return {}; }
