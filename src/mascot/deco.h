// Seasonal decorations over the panel.
#pragma once
#include <windows.h>

void drawDeco(HDC dc, int w, int h);
// A decoration season applies today, the panel is visible and powerSave is off.
bool decoActive();
