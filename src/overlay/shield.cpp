#include "overlay/shield.h"

// Mouse mode comes with its own change; until then the panel stays click-through.
bool mouseMode = false;
bool shieldUp = false;
int64_t raiseUntilTick = 0;

void raiseOurWindows() {}
void applyClickThrough() {}
int renderMouseCard(const painter&, int, int, int) { return 0; }
