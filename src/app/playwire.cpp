/*
 * Fills the play, achievement and game-operation hook tables with functions from the overlay, team
 * and toast code, so those lower modules call upward only through the tables. Each call overwrites
 * the same slots.
 */
#include "app/playwire.h"

#include <string>
#include <vector>

#include "base/config.h"
#include "play/items.h"
#include "hub/hub.h"
#include "overlay/ui.h"
#include "play/achieve.h"
#include "play/funapi.h"
#include "play/play.h"
#include "team/team.h"
#include "bridge/toast.h"
#include "win/tables.h"

void wirePlayHooks() {
  playHooks& h = playCalls();
  h.ownedLocal = ownedLocal;
  // The head slot has its own lookup; every other slot goes through wornIn.
  h.worn = [](const std::string& slot, const Config& c) { return slot == "head" ? headItem(c) : wornIn(slot, c); };
  h.fetchTeamGoal = fetchTeamGoal;

  achHooks& a = achCalls();
  a.share = [](const std::string& title) { teamQueueEventTo("achievement", title, "", ""); };
  a.toast = [](const std::string& text) { updToast(text, RGB(0xFA, 0xD2, 0x50)); };

  funHooks& f = funCalls();
  f.showFailure = [](const std::string& message) { worldMsg(message, colErr); };
  f.refresh = refresh;
}
