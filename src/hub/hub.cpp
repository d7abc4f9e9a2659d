#include "hub/hub.h"

#include <chrono>

#include "base/clock.h"
#include "base/config.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "game/items.h"
#include "game/itemsdb.h"
#include "game/play.h"
#include "mascot/mascot.h"
#include "overlay/ui.h"
#include "overlay/style.h"
#include "settings/settings.h"
#include "web/update.h"

void openHub(const std::string&) {}
void hubCelebrate(const std::string&, const std::string&, const std::string&, bool) {}

bool hubVisible() {
  const panelCtx& c = settingsCtx();
  return settingsHwnd && c.section == "world" && c.query.empty() && IsWindowVisible(settingsHwnd) &&
         !IsIconic(settingsHwnd);
}
std::string myTitleText(const Config&) { return ""; }
// The hub's own summary row waits for the hub; the way to the learned tricks is here already.
std::vector<mItem> hubMenuItems() {
  Config c = getCfg();
  if (!gameOn(c)) return {};
  return trickPageRow(c);
}

void worldMsg(const std::string& text, COLORREF colour) {
  if (settingsHwnd)
    settingsFlash(text, colour);
  else
    updToast(text, colour);
}

void showPlayReports() {
  auto repaintSettings = [] {
    if (settingsHwnd) InvalidateRect(settingsHwnd, nullptr, FALSE);
  };
  playReporter& r = playReports();
  r.statusChanged = [=] { onGUI(repaintSettings); };
  r.stateTaken = [=] {
    onGUI([=] {
      refresh();
      repaintSettings();
    });
  };
  r.opDone = [](const playOutcome& o) {
    onGUI([o] {
      worldMsg(o.text, o.result == playOutcome::done ? colOk : o.result == playOutcome::busy ? colDim : colErr);
      if (o.result == playOutcome::done && o.op == "buy") postEvent(msgItemBought);
    });
  };
}

// ---------------------------------------------------------------- custom fur

namespace {
bool customFurOK = false;
std::chrono::steady_clock::time_point customFurCheckedAt{};
}  // namespace

void forgetCustomFurCheck() { customFurCheckedAt = {}; }

bool customFurAllowed() {
  // The mascot asks on every frame: ownership is looked up at most every 20 s.
  bool& ok = customFurOK;
  auto& checkedAt = customFurCheckedAt;
  steadyTime now = steadyNow();
  if (checkedAt != steadyTime{} && now - checkedAt < std::chrono::seconds(20)) return ok;
  ok = ownedSigned("fur:custom");
  checkedAt = now;
  return ok;
}

void applyCustomFur(mascotLook& look, const std::optional<furCustom>& f) {
  if (!f) {
    applyFurKey(look, "brelvo");
    return;
  }
  customFur& k = look.custom;
  k.main = hexCol(f->c1, 0xBFC13F);
  k.belly = hexCol(f->c2, k.main);
  k.mark = hexCol(f->c3, k.main);
  k.pattern = f->pat;
  int r = GetRValue(k.main), g = GetGValue(k.main), b = GetBValue(k.main);
  look.dbFur = nullptr;
  look.colours = fur{k.main, blend(k.main, 0, 0.68), blend(k.main, 0xFFFFFF, 0.45), 0xA096F6,
                     3 * r + 6 * g + b < 500 ? COLORREF(0xFAF0F0) : defaultEyeColor, "custom", k.mark};
  look.body.reset();
  look.rainbow = false;
}

unsigned long customFurPixel(const customFur& f, int x, int y, unsigned long c) {
  bool centre = x >= 3 && x <= 11 && y >= 3 && y <= 8;
  bool belly = y >= 7 && y <= 9 && x >= 4 && x <= 10 && !(y == 9 && (x == 4 || x == 10));
  const std::string& p = f.pattern;
  bool mark = (p == "dots" && !centre && y % 2 == 0 && (x + y / 2) % 3 == 0) || (p == "belly" && belly) ||
              (p == "stars" && (7 * x + 5 * y) % 13 == 0) || (p == "checker" && !centre && (x / 2 + y / 2) % 2 == 0) ||
              (p == "patches" && ((x >= 1 && x <= 3 && y >= 7 && y <= 8) || (x >= 10 && x <= 12 && y >= 1 && y <= 3) ||
                                  (x >= 6 && x <= 7 && y == 10) || (x == 13 && y == 6))) ||
              (p == "stripes" && ((y <= 2 && (x == 5 || x == 7 || x == 9)) ||
                                  ((x <= 1 || x >= 13) && (y == 3 || y == 4 || y == 7 || y == 8))));
  if (mark) return f.mark;
  if (p == "gradient") c = blend(f.mark, f.main, y / 11.0);
  if (belly && f.belly != f.main && p != "belly") return f.belly;
  return c;
}
