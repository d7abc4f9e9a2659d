// The rarity tiers as the hub shows them: their colours, effects, badge and explanatory card (an
// item's tier is game/items.h's itemRarity). Their order, names and stars are play/rarity.h's.
//
// Every key is read through normRarity, so an unknown or empty tier is common everywhere. Colours
// are COLORREF; the live ones move with the item clock (dbT).
#pragma once
#include <windows.h>

#include <string>

#include "play/rarity.h"

struct pagePainter;

// The tier's fixed colour, its live colour (animated for legend, mythic and unique) and its text colour.
COLORREF rarityBase(const std::string& key);
COLORREF rarityCol(const std::string& key);
COLORREF rarityText(const std::string& key);
// The tier's small animated effect inside the rectangle (nothing for common, rare and epic).
void rarityFx(HDC dc, int l, int t, int r, int b, const std::string& key);
// The tier's pill (stars only, or the label) at (left, top), 17 high, at most maxW wide; its width.
int rarityBadge(HDC dc, int left, int top, int maxW, const std::string& key, bool starsOnly);
// The shop and wardrobe show the tier card while this is on; never saved.
extern bool showRarity;
// The card explaining the seven tiers, one tile each.
void hubRarityCard(pagePainter& p);
// "ⓘ Seltenheit": flips showRarity.
void hubRarityButton(pagePainter& p, int l, int t, int r, int b);
