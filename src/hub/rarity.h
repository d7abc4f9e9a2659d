// The seven rarity tiers of the pet game's items: their order, names and stars, and an item's tier.
#pragma once
#include <string>

// A tier key as given ("legendary" reads "legend"; unknown or empty reads "common").
std::string normRarity(const std::string& key);
// common 0, rare 1, epic 2, legend 3, mythic 4, unique 5, secret 6 (after normRarity).
int rarityRank(const std::string& key);
// The tier's name in the interface language.
std::string rarityName(const std::string& key);
// "★" once per rank and one more; "?" for secret.
std::string rarityStars(const std::string& key);
// The tier of an item id: the items database, the code-drawn items, the game catalogue, the older
// lock rules, else "common".
std::string itemRarity(const std::string& id);
