// The seven rarity tiers of the pet game's items: their order, names, stars and where they come
// from. Their colours, effects and badge are drawn by hub/rarity.h.
//
// Every function but rarityInfo reads its key through normRarity, so an unknown or empty tier is
// common everywhere.
#pragma once
#include <string>

// A tier key as given ("legendary" reads "legend"; unknown or empty reads "common").
std::string normRarity(const std::string& key);
// common 0, rare 1, epic 2, legend 3, mythic 4, unique 5, secret 6 (after normRarity).
int rarityRank(const std::string& key);
// The key of the tier of that rank (0 to 6).
const char* rarityKey(int rank);
// The tier's name in the interface language.
std::string rarityName(const std::string& key);
// "★" once per rank and one more; "?" for secret.
std::string rarityStars(const std::string& key);
// Stars, a space, the name.
std::string rarityLabel(const std::string& key);
// Where items of the tier come from, in the interface language; the key as given ("legendary" and
// unknown keys get the common line).
std::string rarityInfo(const std::string& key);
