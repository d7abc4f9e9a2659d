/*
 * Resolves an item id to a display name by asking its sources in a fixed order and returning the
 * first non-empty answer. The order is the item database's name in the interface language, then a
 * world item, then a built-in hat, cloth, species or fur found by slot and key, then the catalogue
 * item. When none of them knows the id, the id itself is returned.
 */
#include "pet/itemnames.h"

#include "base/i18n.h"
#include "itemart/db.h"
#include "mascot/breeds.h"
#include "pet/flavour.h"
#include "play/funapi.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "mascot/attire.h"

std::string itemDisplayName(const std::string& id) {
  bool en = uiEnglish.load();
  if (const itemart::Item* it = itemsDB() ? itemsDB()->Item(id) : nullptr) {
    const std::string& n = it->Name.Get(en);
    if (!n.empty()) return n;
  }
  if (const wItem* w = worldItem(id)) return L(w->name);
  // itemSlotKey splits the id into slot and key; an empty slot skips all built-in lists.
  auto [slot, key] = itemSlotKey(id);
  if (!slot.empty()) {
    if (slot == "head") {
      std::string n = headName(key);
      // A head name of "Automatisch" is not used, so the search goes on to the catalogue.
      if (n != "Automatisch") return L(n);
    } else if (slot == "neck" || slot == "back" || slot == "face") {
      for (const cloth& cl : clothList())
        if (cl.key == key) return L(clothName(key));
    } else if (slot == "species") {
      for (const petDef& p : allPets())
        if (p.Key == key) return speciesName(key);
    } else if (slot == "fur") {
      for (const furRow& f : furList())
        if (f.key == key) return L(f.name);
    }
  }
  if (auto ci = catItemByID(id); ci && !ci->name.empty()) return ci->name;
  return id;
}

