// The game hub inside the settings window.
#pragma once
#include <string>
#include <vector>

#include "overlay/menu.h"

struct Config;

// Opens the hub at that page ("wardrobe", ...).
void openHub(const std::string& page);
// Colour of body cell (col, row) under the custom fur pattern; base where it marks nothing.
unsigned long customFurPixel(int col, int row, unsigned long base);
// The worn title badge's name, "" when none.
std::string myTitleText(const Config& c);

#include "hub/hubtricks.h"
// While the game is on: the hub row and the trick row; otherwise none.
std::vector<mItem> hubMenuItems();
// A flash in the open settings window, else an overlay toast, in that colour. GUI thread only.
void worldMsg(const std::string& text, COLORREF colour);
