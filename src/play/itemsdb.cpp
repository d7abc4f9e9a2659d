/*
 * Builds the items database once from the catalogue compiled into the program and answers lookups
 * against it. A key lookup joins slot and key into an id such as "head:topper". The worn lookup
 * maps a slot name to its Config field and keeps the item only when the owned-item set lists its
 * ID. The species helpers turn a species item into body rows or names. The first itemsDB call also
 * points the item effects' hour function at the local clock.
 */
#include "play/itemsdb.h"

#include <chrono>
#include <ctime>
#include <memory>

#include "base/clock.h"
#include "base/config.h"
#include "base/log.h"
#include "itemart/bodies.h"
#include "itemart/catalog_data.h"
#include "itemart/db.h"
#include "itemart/effects.h"
#include "play/play.h"

namespace {

// Day and night of the item effects follow the local clock from the first use of the database on.
double localHour(double) {
  std::tm lt = localTm(wallNow());
  return lt.tm_hour + lt.tm_min / 60.0;
}

// Set during static initialisation; dbT measures the animation clock from this moment.
const steadyTime animStart = steadyNow();

}  // namespace

const itemart::DB* itemsDB() {
  // A function-local static, so parsing runs on the first call only; a catalogue that fails to
  // parse falls back to an empty item list, and items refused one by one are logged and left out.
  static const std::shared_ptr<const itemart::DB> db = [] {
    itemart::HourFunc = localHour;
    itemart::ParseResult r = itemart::Parse(itemart::CatalogDoc());
    if (!r.db) {
      logf("items.json: %s", r.err.c_str());
      r = itemart::Parse(R"({"items":[]})");
    }
    for (const auto& why : r.refused) logf("items.json: item left out: %s", why.c_str());
    return r.db;
  }();
  return db.get();
}

const itemart::Item* dbItemKey(const std::string& slot, const std::string& key) {
  const itemart::DB* db = itemsDB();
  if (key.empty() || !db) return nullptr;
  return db->Item(slot + ":" + key);
}

const itemart::Item* wornDB(const std::string& slot, const Config& c) {
  // Slot names missing from this table, such as "pet", fall through the loop to nullptr.
  static const std::pair<const char*, std::string Config::*> keys[] = {
      {"species", &Config::species},     {"fur", &Config::fur},           {"head", &Config::headItem},
      {"neck", &Config::neckItem},       {"face", &Config::faceItem},     {"back", &Config::backItem},
      {"aura", &Config::auraItem},       {"trail", &Config::trailItem},   {"emote", &Config::emoteItem},
      {"frame", &Config::frameItem},     {"title", &Config::titleItem},
  };
  for (const auto& [name, member] : keys) {
    if (slot != name) continue;
    const itemart::Item* it = dbItemKey(slot, c.*member);
    // Owning is checked by the item's full ID against the set read from the stored play state, so
    // a worn key the user does not own reads as nothing worn.
    return it && ownedSignedC(it->ID, c) ? it : nullptr;
  }
  return nullptr;
}

double dbT() { return std::chrono::duration<double>(steadyNow() - animStart).count(); }

// ---------------------------------------------------------------- species

std::vector<std::string> dbSpeciesRows(const std::string& key) {
  const itemart::Item* it = dbItemKey("species", key);
  return it ? dbBodyRows(*it) : std::vector<std::string>{};
}

std::vector<std::string> dbBodyRows(const itemart::Item& it) {
  // Exactly 12 rows count as a drawn body; any other count falls back to the templates.
  if (it.Draw.Rows.size() == 12) return it.Draw.Rows;
  const auto& tpls = itemart::bodyTpls();
  const std::string& tpl = it.Draw.Tpl;
  // rfind at position 0 tests for the "body_" prefix and substr(5) strips its five characters, so
  // "body_round" looks up the template "round"; an unknown name or a template without that prefix
  // gives "classic".
  if (tpl.rfind("body_", 0) == 0)
    if (auto b = tpls.find(tpl.substr(5)); b != tpls.end()) return b->second;
  return tpls.at("classic");
}

bool dbSpeciesNames(const std::string& key, std::string& de, std::string& en) {
  const itemart::Item* it = dbItemKey("species", key);
  if (!it) return false;
  de = it->Name.De;
  en = it->Name.En;
  return true;
}
