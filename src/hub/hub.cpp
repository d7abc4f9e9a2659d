/*
 * Links the hub to the rest of the program: the worn title as short text, the hub's menu row with
 * a summary of the game state, messages routed to the settings window or a toast, and the play
 * client's report callbacks. Each report callback hands its work to the GUI thread through onGUI,
 * where it repaints the settings window, refreshes, or shows the outcome of a purchase or claim.
 * showPlayReports has to run before the client sends its first report, or those reports find no
 * callback set.
 */
#include "hub/hub.h"

#include <chrono>

#include "base/clock.h"
#include "base/config.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "hub/frame.h"
#include "mascot/itemdraw.h"
#include "hub/hubstate.h"
#include "hub/advent.h"
#include "hub/chest.h"
#include "hub/wheel.h"
#include "hub/world.h"
#include "itemart/db.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "win/win32.h"
#include "mascot/mascot.h"
#include "overlay/ui.h"
#include "kit/paint.h"
#include "settings/settings.h"
#include "web/update.h"

namespace {
// Titles come from the catalogue: cut before they are drawn beside a name.
constexpr int titleMax = 60;
}  // namespace

// The worn title item's name in the interface language, cut to one line of at most titleMax
// characters; "" when no title item is worn.
std::string myTitleText(const Config& c) {
  const itemart::Item* it = wornDB("title", c);
  if (!it) return "";
  return oneLine(it->Name.Get(uiEnglish), titleMax);
}

// No rows at all while the game is off. The subtitle always starts with level, coins and streak;
// pending things are added as marks only when the play state is a JSON object, e.g. "Level 3 · 🪙
// 120 · 🔥 4 · 🎯2 · 🎡".
std::vector<mItem> hubMenuItems() {
  Config c = getCfg();
  if (!gameOn(c)) return {};
  const nlohmann::json& st = *c.playState;
  std::string sub = L(std::string("Level")) + " " + itoa(playLevel()) + " · 🪙 " + itoa(jsonInt(st, "coins")) +
                    " · 🔥 " + itoa(jsonInt(st, "streak"));
  if (st.is_object()) {
    auto mark = [&](const std::string& m) { sub += " · " + m; };
    int open = 0;
    // Each quest that is not done adds 1, so open counts the unfinished quests.
    for (const playQuest& q : questsOf(c)) open += !q.done;
    if (open > 0) mark("🎯" + itoa(open));
    hubStateExtra h = hubStateOf(c);
    if (h.wheel.ready) mark("🎡");
    if (h.week.chestReady) mark("🎁");
    if (int n = thirstyPlants(h); n > 0) mark("💧" + itoa(n));
    if (int n = newItemCount(c); n > 0) mark("✨" + itoa(n));
    // The advent mark needs a visible calendar, a current day above 0 and that day's door still
    // closed.
    if (adventVisible() && adventToday() > 0 && !adventOpened(adventToday())) mark("🎄");
  }
  mItem hub = selRow("🌟 " + L(std::string("Pemmi-Hub")), 0x50D2FA,
                     [] {
                       closeMenu();
                       openHub("today");
                     },
                     sub);
  hub.id = "hub";
  std::vector<mItem> rows{hub};
  // Trick rows come after the hub row; while no tricks are learned this adds nothing.
  for (mItem& r : trickPageRow(c)) rows.push_back(std::move(r));
  return rows;
}

void worldMsg(const std::string& text, COLORREF colour) {
  // A flash needs the settings window; while it is closed the overlay toast carries the message.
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
  // o is copied into the GUI task, so the report outlives the callback. Done shows colOk, busy
  // colDim and any other result colErr; msgItemBought is posted only for a completed "buy".
  r.opDone = [](const playOutcome& o) {
    onGUI([o] {
      adventClaimDone(o);
      // A bought item may unlock the fur editor: ask again now, not when the 20 s cache runs out.
      if (o.result == playOutcome::done && o.op == "buy") forgetCustomFurCheck();
      worldMsg(o.text, o.result == playOutcome::done ? colOk : o.result == playOutcome::busy ? colDim : colErr);
      if (o.result == playOutcome::done && o.op == "buy") postEvent(msgItemBought);
    });
  };
}
