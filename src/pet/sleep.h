// The sleeping mascot.
#pragma once
#include <windows.h>

#include <string>

struct painter;

// Three rising Z letters in colSleep.
void drawZzz(HDC dc, int x, int y, int unit);
// The sleep pill with a moon; its width.
int sleepBadge(const painter& p, int x, int y, const std::string& text);
