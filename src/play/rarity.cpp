/*
 * Holds a fixed table of the seven rarity tiers in rank order, each with its German name and
 * source line. normRarity maps "legendary" to "legend" and anything else outside the table to
 * "common". A tier's rank is its index in the table, and the name, stars and label all derive from
 * that rank. rarityInfo alone matches the key exactly.
 */
#include "play/rarity.h"

#include "base/i18n.h"

namespace {
struct tier {
  const char* key;
  const char* name;  // German; shown through L
  const char* info;  // German; shown through L
};
// In rank order.
const tier tiers[] = {
    {"common", "Gewöhnlich", "viele, günstig im Shop"},
    {"rare", "Selten", "Shop, Glücksrad, Erfolge"},
    {"epic", "Episch", "oft animiert – Truhen, Sets, Shop"},
    {"legend", "Legendär", "selten und teuer – Shop, Truhen, Sets, Glücksbringer, Saison-Pass, Serien"},
    {"mythic", "Mythisch", "nie für Münzen – nur aus Glücksbringern und kompletten Sets"},
    {"unique", "Einzigartig", "nur zu ganz besonderen Anlässen, nie kaufbar"},
    {"secret", "Geheim", "nur durch besondere Taten – mit Rätsel-Hinweis"},
};
}  // namespace

std::string normRarity(const std::string& key) {
  if (key == "legendary") return "legend";
  for (auto& t : tiers)
    if (key == t.key) return key;
  return "common";
}

int rarityRank(const std::string& key) {
  std::string k = normRarity(key);
  // normRarity only returns keys that are in the table, so this loop always finds one.
  for (int i = 0; i < 7; i++)
    if (k == tiers[i].key) return i;
  return 0;
}

// There is no range check: rank must be 0 to 6.
const char* rarityKey(int rank) { return tiers[rank].key; }

// The German name is passed through L for the interface language.
std::string rarityName(const std::string& key) { return L(tiers[rarityRank(key)].name); }

std::string rarityStars(const std::string& key) {
  int r = rarityRank(key);
  // Every other rank gets rank plus one stars: epic, rank 2, gives "★★★".
  if (r == 6) return "?";
  std::string s;
  for (int i = 0; i <= r; i++) s += "★";
  return s;
}

std::string rarityLabel(const std::string& key) { return rarityStars(key) + " " + rarityName(key); }

std::string rarityInfo(const std::string& key) {
  // The key as given: only an exact tier key has a line of its own.
  for (auto& t : tiers)
    if (key == t.key) return L(t.info);
  return L(tiers[0].info);
}
