// The custom-fur editor on the wardrobe's fur tab: the draft, its colour rows and pattern tabs, and
// saving it with the game service, or unlocking the editor for coins.
#include <algorithm>
#include <cctype>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/funapi.h"
#include "play/items.h"
#include "kit/paint.h"
#include "play/play.h"
#include "hub/frame.h"
#include "hub/hubdraw.h"
#include "mascot/itemdraw.h"
#include "hub/hubstate.h"
#include "hub/ward.h"
#include "mascot/state.h"
#include "pet/interact.h"
#include "settings/settings.h"

// The eighteen swatches of each colour row. A draft colour is matched without regard to case, so a
// stored "#3FC1BF" still shows as chosen.
const std::vector<std::string> furPalette = {"#3fc1bf", "#de7a58", "#f5b68c", "#dc4854", "#8c5c3e", "#f0c346",
                                             "#aad750", "#6ec8a0", "#6ea0e6", "#5c6cba", "#aa82dc", "#f596be",
                                             "#f0eeea", "#96989f", "#46464e", "#282230", "#ffd96a", "#ff8c42"};
// The pattern keys in tab order; a draft whose pattern is not in this list cannot be saved.
const std::vector<std::string> furPatterns = {"none",     "stripes",  "dots",    "stars",
                                              "checker",  "gradient", "patches", "belly"};

namespace {
// The German label of each pattern key, passed through L when the tabs are drawn.
const std::map<std::string, const char*> patternNames = {
    {"none", "Ohne"},     {"stripes", "Streifen"}, {"dots", LCTX("fur pattern", "Punkte")}, {"stars", "Sterne"},
    {"checker", "Karo"},  {"gradient", "Verlauf"}, {"patches", "Flecken"}, {"belly", "Bauch"}};

// Coins from a fresh copy of the config; 0 while the play state is not a JSON object.
int64_t coinsNow() {
  Config c = getCfg();
  return c.playState->is_object() ? jsonInt(*c.playState, "coins") : 0;
}

// Equal only at equal length, letters compared without case: "#ABCDEF" matches "#abcdef", but
// "#fff" never matches "#ffffff".
bool sameColour(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Builds the draft once and keeps it on later calls, so choices survive repaints. Each stored
// field that is not empty replaces its default; an empty one keeps the default.
void ensureDraft(const Config& c) {
  if (ward.furDraft) return;
  furCustom f{"#3fc1bf", "#bef0ee", "none", "#ffffff"};
  if (std::optional<furCustom> stored = customFurOf(c)) {
    if (!stored->c1.empty()) f.c1 = stored->c1;
    if (!stored->c2.empty()) f.c2 = stored->c2;
    if (!stored->pat.empty()) f.pat = stored->pat;
    if (!stored->c3.empty()) f.c3 = stored->c3;
  }
  ward.furDraft = f;
}

// A label, then the palette's swatches wrapping at the painter's width.
void colourRow(pagePainter& p, const std::string& label, const std::string& current, std::string furCustom::*field) {
  p.label(label);
  // Pulls the swatches closer to the label.
  p.y -= sc(6);
  int s = sc(26), gap = sc(6), cx = p.x, cy = p.y;
  for (const std::string& colour : furPalette) {
    // Wraps when the next swatch would pass the right edge: with width 200, size 26 and gap 6,
    // swatches start at 0, 32, …, 160, and the seventh, ending at 218, goes to the next row.
    if (p.x + p.w < cx + s) {
      cx = p.x;
      cy += s + gap;
    }
    bool now = sameColour(colour, current);
    // Painting is skipped in index mode and above or below the client area. The hit area is still
    // registered.
    if (!p.ctx->indexMode && cy + s > 0 && cy < p.ctx->clientH)
      roundRect(p.hdc, cx, cy, cx + s, cy + s, sc(8), hexCol(colour, 0), now ? 0xFFFFFF : setLine, now ? sc(3) : 1);
    // A member pointer lets one lambda set c1, c2 or c3. Without a draft a click only repaints.
    p.hit(RECT{cx, cy, cx + s, cy + s}, [colour, field](int, int) {
      if (ward.furDraft) (*ward.furDraft).*field = colour;
      invalidateSettings();
    });
    cx += s + gap;
  }
  // The next content starts 10 scaled pixels below the last row.
  p.y = cy + s + sc(10);
}

// The worn outfit becomes the try-on base only when no try-on runs, so slots already being tried
// stay. Setting fur and try-on makes hubFurEditor show the colour rows.
void startEditing() {
  if (!ward.trying) ward.look = myOutfit(getCfg());
  ward.look.fur = "custom";
  ward.trying = true;
  ward.sel = "fur:custom";
}

void unlock(int64_t price) {
  // The purchase may have been answered before the card heard of it: never buy the editor twice.
  if (ownedSigned("fur:custom")) {
    forgetCustomFurCheck();
    invalidateSettings();
    return;
  }
  // A shortage is only flashed; no purchase is sent.
  if (coinsNow() < price) {
    settingsFlash(L("Zu wenig Münzen"), setYellow);
    return;
  }
  buyItem("fur:custom", L(std::string("Fell-Editor")));
  // The cached editor check is dropped, so the next check asks again.
  forgetCustomFurCheck();
}
}  // namespace

// Six hex digits with or without a leading '#': "#A0b1C2" and "a0b1c2" pass, "#abc" and "#12345g"
// fail.
bool furColourOK(const std::string& text) {
  std::string h = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  return h.size() == 6 && std::all_of(h.begin(), h.end(), [](unsigned char ch) { return std::isxdigit(ch) != 0; });
}

// c3 must be valid even when the pattern is "none".
bool furDraftOK(const furCustom& f) {
  return furColourOK(f.c1) && furColourOK(f.c2) && furColourOK(f.c3) &&
         std::find(furPatterns.begin(), furPatterns.end(), f.pat) != furPatterns.end();
}

void furSave() {
  if (!ward.furDraft) return;
  // Only a design the editor could have made goes out; a damaged stored one is refused here.
  if (!furDraftOK(*ward.furDraft)) {
    settingsFlash(L(std::string("Dieses Fell kann so nicht gespeichert werden – bitte Farben und Muster neu wählen.")), setYellow);
    return;
  }
  const furCustom& f = *ward.furDraft;
  // The draft's four fields go out as the body of the "custom" operation.
  nlohmann::json body = {{"c1", f.c1}, {"c2", f.c2}, {"pat", f.pat}, {"c3", f.c3}};
  funOp(
      "custom", body,
      [](const std::string&) {
        // Dropping the draft first makes drawings fall back to the stored custom fur.
        ward.furDraft.reset();
        ward.trying = false;
        ward.sel.clear();
        applyCfg([](Config& k) {
          k.fur = "custom";
          // The config takes the custom fur and turns the pixel body off.
          k.pixelBodyOn = false;
        });
        settingsFlash(L(std::string("Dein Fell ist gespeichert ✓")), colOk);
        mascot.hopAt = steadyNow();
        spawnHearts(4);
      },
      // The draft and the try-on stay, so the same design can be sent again.
      [](int, const std::string& message) { settingsFlash(message, setYellow); });
}

void hubFurEditor(pagePainter& p, const Config& c) {
  std::optional<catCustomFur> offer = hubCatalogNow().customFur;
  // Nothing is shown when a loaded catalogue offers no custom fur; without a catalogue the card
  // still appears.
  if (getCatalog() && !offer) return;
  if (customFurAllowed()) {
    ensureDraft(c);
    p.card("🎨", L(std::string("Fell-Editor")), L(std::string("Farben und Muster wählen – die Vorschau links zeigt es sofort.")));
    // The rows appear only while the custom fur is being tried on; otherwise the Bearbeiten button
    // starts editing.
    if (ward.trying && ward.look.fur == "custom") {
      colourRow(p, L(std::string("Hauptfarbe")), ward.furDraft->c1, &furCustom::c1);
      colourRow(p, L(std::string("Bauch")), ward.furDraft->c2, &furCustom::c2);
      p.label(L(std::string("Muster")));
      p.y -= sc(6);
      labelMap names;
      for (const auto& [k, de] : patternNames) names[k] = L(std::string(de));
      hubTabs(p, furPatterns, names, ward.furDraft->pat, [](const std::string& k) {
        if (ward.furDraft) ward.furDraft->pat = k;
      });
      // The pattern colour is offered only while a pattern is chosen.
      if (ward.furDraft->pat != "none") colourRow(p, L(std::string("Musterfarbe")), ward.furDraft->c3, &furCustom::c3);
      RECT r = p.row(L(std::string("Speichern & anziehen")), L(std::string("Wird mit deinem Pemmi-Konto gespeichert.")),
                     sc(220));
      // Each button takes half the row's control area less an 8-pixel gap: width 220 gives a =
      // 106.
      int a = (r.right - r.left - sc(8)) / 2;
      button(p, RECT{r.left, r.top, r.left + a, r.bottom}, L(std::string("Speichern")), btnPrimary, [] { furSave(); });
      button(p, RECT{r.right - a, r.top, r.right, r.bottom}, L(std::string("Verwerfen")), btnNormal, [] {
        wardEndTry();
      });
    } else {
      RECT r = p.row(L(std::string("Eigenes Fell gestalten")), "", sc(160));
      button(p, r, L(std::string("Bearbeiten")), btnPrimary, [] { startEditing(); });
    }
  } else {
    int64_t price = itemPrice("fur:custom");
    // The catalogue's coin price fills in when the item price is 0. A price of 0 or less shows no
    // unlock button.
    if (price == 0 && offer) price = offer->coins;
    p.card("🎨", L(std::string("Fell-Editor")),
           L(std::string("Dein ganz eigenes Fell: Hauptfarbe, Bauch, Muster und Musterfarbe.")) + " " +
               L(std::string("Einmal mit Münzen freischalten, dann so oft ändern, wie du magst.")));
    int64_t coins = c.playState->is_object() ? coinsNow() : 0;
    RECT r = p.row("🔒 " + L(std::string("Fell-Editor freischalten")), L(std::string("Du hast")) + " 🪙 " + itoa(coins),
                   sc(170));
    if (price > 0) button(p, r, "🪙 " + itoa(price), btnPrimary, [price] { unlock(price); });
    p.info(L(std::string("Pixel für Pixel selbst malen geht kostenlos im Pixel-Editor.")), setMuted);
  }
  p.endCard();
}
