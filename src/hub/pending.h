// What the hub's frame asks of pages that are not built yet: each answers as a hub where that page
// has nothing going on, so the frame works and can be tested before them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.h"
#include "hub/advent.h"
#include "hub/chest.h"
#include "hub/wheel.h"
#include "settings/settingsui.h"

struct Config;


// The pages. Today shows the world cards; the others a card saying they come later.
void hubToday(pagePainter& p, const Config& c);
void hubWardrobe(pagePainter& p, placedKeys& placed, const Config& c);
void hubShop(pagePainter& p, const Config& c);
