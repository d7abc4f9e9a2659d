// Random mini events over the panel (butterfly, lucky coin, shooting star).
#pragma once
#include <windows.h>

void drawEvent(HDC dc, int w, int h);
// Maybe starts a mini event (every 4 ticks).
void maybeEvent();

// A random event is shown.
bool eventShown();
