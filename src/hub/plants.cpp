// The room's plants: their growth records as the play state has them, the water-drop badges on the
// scene, the plants card and watering. The hub keeps no plant state: everything is read afresh.
#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "itemart/db.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/itemsdb.h"
#include "hub/room.h"
#include "hub/world.h"
#include "mascot/speech.h"
#include "settings/settings.h"

using namespace std::chrono_literals;

namespace {
// COLORREF keeps its bytes as 0x00BBGGRR, so each hex value here reads blue first and red last.
constexpr COLORREF errYellow = 0x50C8FA, green = 0x8CD278, dropBlue = 0xDC8C46, badgeCol = 0xF0AA6E;
}

// Returns a copy of the first plant whose id matches, so a duplicate id after it is never seen; no
// match gives nullopt.
std::optional<hubPlant> plantOf(const std::vector<hubPlant>& plants, const std::string& id) {
  for (const hubPlant& p : plants)
    if (p.id == id) return p;
  return std::nullopt;
}

// Stages count from 0, so a plant with 4 stages is grown at stage 3; with stages of 0 or 1, any
// stage from 0 up counts as grown.
bool plantGrown(const hubPlant& p) { return p.stage >= p.stages - 1; }
// A grown plant is never thirsty, even if it was not watered today.
bool plantThirsty(const hubPlant& p) { return !p.wateredToday && !plantGrown(p); }

// Reads the plants from the play state on each call, so the count follows the latest state without
// any cache here.
int thirstyPlants(const Config& c) {
  std::vector<hubPlant> plants = hubStateOf(c).room.plants;
  return int(std::count_if(plants.begin(), plants.end(), plantThirsty));
}

// An empty id sends a body without "id"; the "water all" row uses that. On success it flashes, has
// the mascot speak and kicks the animation; on failure it flashes the returned message in yellow.
void waterPlants(const std::string& id) {
  nlohmann::json body = nlohmann::json::object();
  if (!id.empty()) body["id"] = id;
  funOp("water", body,
        [](const std::string&) {
          settingsFlash("💧 " + L(std::string("Gegossen – danke! Morgen wieder.")), colOk);
          say(L("Die Pflanze freut sich! 🌱"), 3s);
          kickAnim();
        },
        [](int, const std::string& msg) { settingsFlash(msg, errYellow); });
}

std::string plantLine(const std::optional<hubPlant>& p) {
  if (!p) return "";
  // The stage is shown one-based: stage 2 of 4 reads "Stufe 3 / 4".
  std::string s = L(std::string("Pflanze")) + " · " + fillCounts(L("Stufe %d / %d"), {p->stage + 1, p->stages});
  if (p->wateredToday) s += " · " + L(std::string("heute gegossen"));
  return s;
}

std::string plantRowText(const hubPlant& p) {
  std::string s = fillCounts(L("Stufe %d / %d"), {p.stage + 1, p.stages});
  // Grown wins over watered, so a grown plant never shows "heute gegossen".
  if (plantGrown(p))
    s += " · 🌸 " + L(std::string("ausgewachsen"));
  else if (p.wateredToday)
    s += " · " + L(std::string("heute gegossen"));
  return s;
}

std::optional<RECT> plantBadge(const std::vector<hubPlant>& plants, const std::string& id, const RECT& r) {
  std::optional<hubPlant> p = plantOf(plants, id);
  if (!p || !plantThirsty(*p)) return std::nullopt;
  // A 28-unit-wide box centred on r's right edge, from 18 above r's top to 8 below it, all scaled
  // by sc.
  return RECT{r.right - sc(14), r.top - sc(18), r.right + sc(14), r.top + sc(8)};
}

void drawPlantBadge(pagePainter& p, const std::string& id, const RECT& b, bool visible) {
  if (visible) {
    roundRect(p.hdc, b.left, b.top, b.right, b.bottom, sc(14), dropBlue, 0xFFFFFF, sc(1));
    stext(p.hdc, "💧", setFontSmall, 0xFFFFFF, b.left, b.top, b.right, b.bottom, tmCentred);
  }
  // The hit area is registered whether or not the badge is drawn, so a click there still waters.
  p.hit(b, [id](int, int) { waterPlants(id); });
}

void hubPlantsCard(pagePainter& p, const Config& c) {
  std::vector<hubPlant> plants = hubStateOf(c).room.plants;
  // No plants means no card at all.
  if (plants.empty()) return;
  p.card("🌱", L("Pflanzen"),
         L("Einmal am Tag gießen – in 7 gegossenen Tagen wächst sie in 4 Stufen. Vergessen ist nicht schlimm: Sie "
           "wächst dann nur langsamer."));
  int n = thirstyPlants(c);
  if (n > 0) p.cardBadge("💧 " + itoa(n), badgeCol);
  int clientH = p.ctx->clientH;
  bool draw = !p.ctx->indexMode;
  for (const hubPlant& pl : plants) {
    RECT r = p.row(itemDisplayName(pl.id), plantRowText(pl), sc(150));
    // A row is drawn only when part of it lies inside the client height and indexMode is off; rows
    // off screen still get their layout and buttons.
    bool onScreen = r.bottom > 0 && r.top - sc(10) < clientH && draw;
    if (itemsDB()->Item(pl.id) && onScreen)
      progressBar(p.hdc, r.left - sc(120), r.top + sc(13), r.left - sc(16), r.top + sc(21), green,
                  float(pl.stage + 1) / float(pl.stages < 2 ? 1 : pl.stages));
    if (plantGrown(pl)) {
      if (onScreen) stext(p.hdc, "🌸", setFontIcon, setText, r.left, r.top, r.right, r.bottom, tmCentred);
    } else if (pl.wateredToday) {
      if (onScreen)
        stext(p.hdc, "✓ " + L(std::string("gegossen")), setFontBold, green, r.left, r.top, r.right, r.bottom,
              tmCentred);
    } else {
      // The id is copied so the click handler owns its own string after the loop moves on.
      std::string id = pl.id;
      button(p, r, "💧 " + L(std::string("Gießen")), btnPrimary, [id] { waterPlants(id); });
    }
  }
  // "Alle gießen" appears only for two or more thirsty plants; a single one already has its own
  // button.
  if (n > 1) {
    RECT r = p.row(L("Alle durstigen Pflanzen"), "", sc(150));
    button(p, r, "💧 " + L(std::string("Alle gießen")), btnNormal, [] { waterPlants(""); });
  }
}
