// What the hub's frame asks of pages that are not built yet: each answers as a hub where that page
// has nothing going on, so the frame works and can be tested before them.
#pragma once
#include <windows.h>

#include <string>

#include "base/clock.h"
#include "hub/advent.h"
#include "hub/chest.h"
#include "hub/wheel.h"
#include "settings/settingsui.h"

struct Config;

std::string collTab();
std::string shopSel();
// Picks the shop page's category (the room page's "Zum Shop" asks for "room").
void setShopCat(const std::string& key);
// The shop's buy bar along the window's bottom.
void hubShopBar(HDC dc, int contentLeft, int contentW);
// The feedback button at the top bar's right edge; returns the edge left of it.
int hubFeedbackButton(pagePainter& p, const RECT& card, int right);

// The pages. Today shows the world cards; the others a card saying they come later.
void hubToday(pagePainter& p, const Config& c);
void hubWardrobe(pagePainter& p, placedKeys& placed, const Config& c);
void hubShop(pagePainter& p, const Config& c);
void hubCollection(pagePainter& p, const Config& c);
