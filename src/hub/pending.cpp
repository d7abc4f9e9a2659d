// Stand-ins of the hub pages still to come: a line each, deleted when the page lands.
#include "hub/pending.h"

#include "base/i18n.h"
#include "settings/settingsui.h"

void setShopCat(const std::string&) {}
int hubFeedbackButton(pagePainter&, const RECT&, int right) { return right; }

std::string wardTab = "head", wardFilter = "all", wardSearch;
std::string slotName(const std::string& slot) {
  static const std::pair<const char*, const char*> names[] = {
      {"head", "Kopf"},    {"neck", "Hals"}, {"face", "Gesicht"}, {"back", "Rücken"}, {"fur", "Fell"},
      {"species", "Tier"}, {"trail", "Spur"}, {"aura", "Aura"},   {"emote", "Emote"},  {"frame", "Rahmen"},
      {"title", "Titel"},  {"room", "Zimmer"}};
  for (auto& [k, v] : names)
    if (slot == k) return L(std::string(v));
  return "";
}
std::vector<wardItem> wardItems(const std::string&, const Config&) { return {}; }
std::vector<wardItem> wardFiltered(const std::vector<wardItem>& tiles) { return tiles; }
void drawWardTile(HDC, int, int, int, int, bool, bool, const Config&, const wardItem&) {}
void wardClick(const wardItem&) {}
void hubSetList(pagePainter&, const std::string&, const Config&) {}
