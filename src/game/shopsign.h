// The shop sign: new items in the shop.
#pragma once
#include <vector>

#include "overlay/menu.h"

// While the sign shows: one row that opens the hub's shop; otherwise none.
std::vector<mItem> shopSignMenuItems();

// The bubble window takes clicks exactly while it shows a sign with a click action.
void signClickSync();
