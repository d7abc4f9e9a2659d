// The today page, its own cards (the daily offers with their buy row, the lucky charms) and the
// picture of an item fitted into a box (the shop uses it too). GUI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "kit/widgets.h"

struct Config;

// The daily offer whose buy row is open; "" for none.
extern std::string dailySel;
// The discount in whole percent: 100 − price·100/was, was taken as 1 below 2.
int64_t dailyDiscount(int64_t price, int64_t was);

// The whole page: the play state's wait note, then the cards in their order.
void hubToday(pagePainter& p, const Config& c);
void hubDailyOffers(pagePainter& p, const Config& c);
void hubCharmsCard(pagePainter& p, const Config& c);
// The item's icon when the items database has it, else the code-drawn item on the mascot, else a
// gift, fitted into the box.
void hubItemArt(HDC dc, const std::string& id, int l, int t, int r, int b, bool animate);
