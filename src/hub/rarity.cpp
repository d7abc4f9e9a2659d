#include "hub/rarity.h"

#include "base/i18n.h"
#include "game/items.h"
#include "game/itemsdb.h"
#include "game/play.h"
#include "itemart/db.h"

namespace {
struct tier {
  const char* key;
  const char* name;  // German; shown through L
};
const tier tiers[] = {
    {"common", "Gewöhnlich"}, {"rare", "Selten"},        {"epic", "Episch"},  {"legend", "Legendär"},
    {"mythic", "Mythisch"},   {"unique", "Einzigartig"}, {"secret", "Geheim"},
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
  for (int i = 0; i < 7; i++)
    if (k == tiers[i].key) return i;
  return 0;
}

std::string rarityName(const std::string& key) { return L(tiers[rarityRank(key)].name); }

std::string rarityStars(const std::string& key) {
  int r = rarityRank(key);
  if (r == 6) return "?";
  std::string s;
  for (int i = 0; i <= r; i++) s += "★";
  return s;
}

std::string itemRarity(const std::string& id) {
  if (const itemart::DB* db = itemsDB())
    if (const itemart::Item* it = db->Item(id)) return it->Secret ? "secret" : normRarity(it->Rarity);
  if (const wItem* w = worldItem(id)) return normRarity(w->rarity);
  if (auto c = catItemByID(id); c && !c->rarity.empty()) return normRarity(c->rarity);
  for (auto& r : lockRules()) {
    if (r.id != id) continue;
    if (id == "head:crown" || id == "face:monocle" || id == "species:lion" || id == "head:grad") return "epic";
    return r.minAch < 10 ? "rare" : "epic";
  }
  return "common";
}
