#include "mascot/events.h"

void drawEvent(HDC, int, int) {}
void maybeEvent() {}

bool eventShown() { return false; }
