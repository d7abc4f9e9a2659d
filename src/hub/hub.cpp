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
