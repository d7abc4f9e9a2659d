// The seven rarity tiers of the pet game's items: their order, names, stars, colours, effects,
// badge and explanatory card, and an item's tier.
//
// Every function but rarityInfo reads its key through normRarity, so an unknown or empty tier is
// common everywhere. Colours are COLORREF; the live ones move with the item clock (dbT).
#pragma once
#include <windows.h>

#include <string>

struct pagePainter;
namespace itemart {
struct DB;
}

// A tier key as given ("legendary" reads "legend"; unknown or empty reads "common").
std::string normRarity(const std::string& key);
// common 0, rare 1, epic 2, legend 3, mythic 4, unique 5, secret 6 (after normRarity).
int rarityRank(const std::string& key);
// The tier's name in the interface language.
std::string rarityName(const std::string& key);
// "★" once per rank and one more; "?" for secret.
std::string rarityStars(const std::string& key);
// Stars, a space, the name.
std::string rarityLabel(const std::string& key);
// The tier's fixed colour, its live colour (animated for legend, mythic and unique) and its text colour.
COLORREF rarityBase(const std::string& key);
COLORREF rarityCol(const std::string& key);
COLORREF rarityText(const std::string& key);
// Where items of the tier come from, in the interface language; the key as given ("legendary" and
// unknown keys get the common line).
std::string rarityInfo(const std::string& key);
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
// The tier of an item id: the items database, the code-drawn items, the game catalogue, the older
// lock rules, else "common".
std::string itemRarity(const std::string& id);
// The same with that items database in place of the program's (tests).
std::string itemRarity(const std::string& id, const itemart::DB& db);
