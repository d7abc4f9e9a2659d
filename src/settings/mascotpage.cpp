// The mascot page: the way into the hub's wardrobe, the name and the walks; the default look and
// the padlock of locked items.
#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "kit/windows.h"
#include "mascot/mascot.h"
#include "overlay/ui.h"
#include "settings/pages.h"

namespace {
// Pairs a walk interval in minutes with the label the stepper shows for it.
struct walkOption {
  int minutes;
  const char* label;
};
// The stepper cycles through these entries in this order. Entry 0, with 0 minutes, must stay
// first, because walkStepper treats index 0 as walks off.
const walkOption walkOptions[] = {
    {0, "Aus"}, {15, "Alle 15 Min."}, {30, "Alle 30 Min."}, {60, "Jede Stunde"}, {120, "Alle 2 Std."},
};
constexpr int walkCount = int(std::size(walkOptions));
}  // namespace

// Returns the index of the first entry whose minutes equal the stored value. Walks on with 60
// gives 3. Walks on with 45 gives 0, so "Aus" is shown although walks stay on.
int walkOptionShown(bool walks, int64_t minutes) {
  if (!walks) return 0;
  for (int i = 0; i < walkCount; i++)
    if (walkOptions[i].minutes == minutes) return i;
  return 0;
}

int walkOptionStep(bool walks, int64_t minutes, int dir) {
  // Walks off counts as 0 minutes, so stepping from off starts at entry 0.
  int64_t cur = walks ? minutes : 0;
  int from = 0;
  for (int i = 0; i < walkCount; i++)
    if (walkOptions[i].minutes == cur) from = i;
  // Adding walkCount keeps the sum non-negative before the modulo. From 0 with dir -1 this gives
  // (0 - 1 + 5) % 5 = 4, the two-hour entry. From 4 with +1 it wraps to 0. A value found in no
  // entry steps from 0.
  return (from + dir + walkCount) % walkCount;
}

void secMascot(pagePainter& p, placedKeys& placed, const Config& c) {
  p.card("👕", L("Aussehen"),
         L("Tierart, Fell und alle Outfits wählst du im Kleiderschrank des Pemmi-Hubs – mit Live-Vorschau und "
           "gespeicherten Outfits."));
  button(p, p.row(L("Kleiderschrank"), L("Kleiderschrank im Pemmi-Hub"), sc(220)), "Zum Kleiderschrank", btnPrimary,
         [] { windowCalls().openHub("wardrobe"); });

  p.heading(L("Name & Spaziergang"));
  RECT r = p.row(L("Name"), L("Steht oben im Overlay. Leer lassen für „Pemmi“."), sc(250));
  editBox(p, r);
  // Binds the "name" field to mascotName and registers it in placed, as the page rules require for
  // edit fields.
  editAtOpt(*p.ctx, "name", c, &Config::mascotName, 20, r);
  placed.insert("name");
  walkStepper(p, p.row(L("Spaziergang, wenn Claude fertig ist"), "", sc(250)), c);
}

void walkStepper(pagePainter& p, const RECT& r, const Config& c) {
  // Walks and minutes are captured by value from this pass's copy, so each arrow steps from the
  // values the row was painted with.
  auto stepTo = [walks = c.walks, minutes = c.walkMinutes](int dir) {
    int i = walkOptionStep(walks, minutes, dir);
    applyCfg([i](Config& k) {
      // Index 0 only clears walks and leaves walkMinutes as it was. Any other index switches walks
      // on and stores that entry's minutes.
      k.walks = i != 0;
      if (i != 0) k.walkMinutes = walkOptions[i].minutes;
    });
  };
  // The label comes from walkOptionShown. The left arrow steps -1 and the right arrow steps +1.
  choice(p, r, L(walkOptions[walkOptionShown(c.walks, c.walkMinutes)].label), [stepTo] { stepTo(-1); },
         [stepTo] { stepTo(1); });
}

void resetLook() {
  applyCfg([](Config& k) {
    k.species = "pemmi";
    k.fur = "brelvo";
    // The chained assignment gives all four item slots the same "none".
    k.headItem = k.neckItem = k.backItem = k.faceItem = "none";
    k.pixelBodyOn = false;
  });
  settingsFlash(L("Pemmi ist zurück ✓"), colOk);
}

void drawLockIcon(HDC dc, int x, int y, int u) {
  static const std::vector<std::string> rows = {"..GGG..", ".G...G.", ".G...G.", "YYYYYYY",
                                                "YYYKYYY", "YYYKYYY", "YYYYYYY", "DDDDDDD"};
  static const std::map<char, COLORREF> colours = {
      {'G', RGB(0xC8, 0xC8, 0xD2)}, {'Y', RGB(0xFA, 0xCD, 0x46)}, {'K', RGB(0x3C, 0x2D, 0x1E)}, {'D', RGB(0xBE, 0x91, 0x28)}};
  sprite(dc, x, y, u, 0, 0, rows, colours);
}
