/*
 * Draws the mascot with one item swapped in and writes worn items into the configuration.
 * drawItemPreview starts from the configured fur, species and worn items, replaces the one slot
 * asked for, builds a local look with previewLook and passes it to the test painter when one is
 * set, else to drawLook in the happy pose. setPreviewPainter swaps that painter, held in this
 * file's testPainter. equipItem maps slot names onto Config members through a fixed table and
 * writes via applyCfg, then flashes the item's name. slotDrawable tells which slot:key pairs have
 * a drawing.
 */
#include "hub/preview.h"

#include <utility>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "pet/itemnames.h"
#include "play/items.h"
#include "hub/hubdraw.h"
#include "mascot/breeds.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "settings/pages.h"
#include "settings/settings.h"
#include "kit/widgets.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/attire.h"

namespace {
// Empty by default, which sends drawItemPreview to drawWithLook.
previewPainter testPainter;

void drawWithLook(HDC dc, const mascotLook& look, int x, int y, int scale, const std::string& head,
                  const std::string& neck, const std::string& back, const std::string& face) {
  drawLook(dc, look, x, y, scale, head, poseHappy, neck, back, face);
}
}  // namespace

bool slotDrawable(const std::string& slot, const std::string& key) {
  // A head key is drawable unless headName gives "Automatisch" for it.
  if (slot == "head") return headName(key) != "Automatisch";
  if (slot == "neck" || slot == "face" || slot == "back") {
    for (const cloth& c : clothList())
      if (c.key == key) return c.slot == slot;  // the first row of the key decides
    return false;
  }
  if (slot == "species") {
    for (const petDef& p : allPets())
      if (p.Key == key) return true;
    return false;
  }
  if (slot == "fur") {
    for (const furRow& f : furList())
      if (f.key == key) return true;
    return false;
  }
  // Any other slot, such as aura or title, has no drawing here.
  return false;
}

void drawItemPreview(HDC dc, int x, int y, int scale, const std::string& slot, const std::string& key,
                     const Config& c) {
  std::string fur = c.fur, species = c.species, head = headItem(c);
  std::string neck = wornIn("neck", c), back = wornIn("back", c), face = wornIn("face", c);
  if (slot == "head") head = key;
  if (slot == "neck") neck = key;
  if (slot == "back") back = key;
  if (slot == "face") face = key;
  if (slot == "fur") fur = key;
  if (slot == "species") {
    // A species is shown bare, in its own fur where it has one.
    species = key;
    head = neck = back = face = "";
    // The loop does not stop at a match, so with several rows for one key the last one with a fur
    // wins; with none, the configured fur stays.
    for (const petDef& p : allPets())
      if (p.Key == key && !p.Fur.empty()) fur = p.Fur;
  }
  // The look is this drawing's own value; the desktop mascot keeps the configured one.
  mascotLook look = previewLook(fur, species, c);
  if (testPainter)
    testPainter(dc, look, x, y, scale, head, neck, back, face);
  else
    drawWithLook(dc, look, x, y, scale, head, neck, back, face);
}

// Passing an empty function restores drawLook.
void setPreviewPainter(previewPainter fn) { testPainter = std::move(fn); }

void equipItem(const std::string& slot, const std::string& key) {
  // Slot names map to Config string members; an unknown slot matches none and writes nothing,
  // though the flash below still shows.
  static const std::pair<const char*, std::string Config::*> slots[] = {
      {"fur", &Config::fur},           {"species", &Config::species},   {"head", &Config::headItem},
      {"neck", &Config::neckItem},     {"face", &Config::faceItem},     {"back", &Config::backItem},
      {"aura", &Config::auraItem},     {"trail", &Config::trailItem},   {"emote", &Config::emoteItem},
      {"frame", &Config::frameItem},   {"title", &Config::titleItem},
  };
  // These five are shown only when set: "none" and "auto" mean nothing worn.
  bool cleared = slot == "aura" || slot == "trail" || slot == "emote" || slot == "frame" || slot == "title";
  // For the other six slots the key is stored as given, even "none" or "auto".
  std::string value = cleared && noneKey(key) ? "" : key;
  for (const auto& [name, field] : slots)
    if (slot == name) applyCfg([field, value](Config& k) { k.*field = value; });
  // Names may come from the catalogue: kept to one short line.
  settingsFlash(L("Angezogen: ") + firstCodePoints(itemDisplayName(slot + ":" + key), 60) + " ✓", colOk);
}

void veil(HDC dc, int l, int t, int r, int b, COLORREF colour) {
  // Rows t, t + 2, ... each one pixel high: t = 10, b = 15 shades rows 10, 12 and 14.
  for (int row = t; row < b; row += 2) fillRect(dc, RECT{l, row, r, row + 1}, colour);
}
