// The start-up wiring fills every hook the lower floors offer. A hook left at its default answers
// "no" or does nothing, so a missed one shows only as a row or drawing that never comes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "bridge/toast.h"
#include "kit/menu.h"
#include "kit/panel.h"
#include "kit/windows.h"
#include "mascot/figurecalls.h"
#include "mascot/petcalls.h"
#include "pet/gesturecalls.h"
#include "pet/interact.h"
#include "play/achieve.h"
#include "play/funapi.h"
#include "play/play.h"
#include "settings/settings.h"
#include "web/update.h"

namespace {

// One named check: the record and field, and whether start-up replaced the default.
struct hookRow {
  std::string name;
  bool filled;
};

// Filled: set, and not the default the record starts with.
template <class F>
hookRow row(const char* name, const F& live, const F& fresh) {
  // Every lambda has its own type, so a wired lambda differs from the default even when both do
  // nothing. An empty function fails at once on live.
  return hookRow{name, live && live.target_type() != fresh.target_type()};
}

}  // namespace

TEST(Wiring, StartUpFillsEveryHookAndRegistry) {
  // These records are default-constructed before wireHooks runs, so each field still holds the
  // starting default to compare the live one against.
  const windowHooks w0;
  const panelHooks p0;
  const figureHooks f0;
  const petHooks m0;
  const hubHooks h0;
  const funHooks u0;
  const playHooks y0;
  const achHooks a0;
  const animHooks n0;
  const gestureHooks g0;
  const toastHooks t0;
  const menuRegistry r0;
  const updateHooks d0;
  // Fills the live records returned by the calls below; the fresh copies above stay untouched.
  wireHooks();
  const windowHooks& w = windowCalls();
  const panelHooks& p = panelCalls();
  const figureHooks& f = figureCalls();
  const petHooks& m = petCalls();
  const hubHooks& h = hubCalls();
  const funHooks& u = funCalls();
  const playHooks& y = playCalls();
  const achHooks& a = achCalls();
  const animHooks& n = animCalls();
  const gestureHooks& g = gestureCalls();
  const toastHooks& t = toastCalls();
  const menuRegistry& r = menuProviders();
  const updateHooks& d = updateCalls();
// Stringizes the record and field, so a failure names for example "w.hubVisible".
#define HOOK(rec, fresh, field) row(#rec "." #field, rec.field, fresh.field)
  const std::vector<hookRow> rows = {
      HOOK(w, w0, hubVisible), HOOK(w, w0, section), HOOK(w, w0, openHub), HOOK(w, w0, openSection),
      HOOK(w, w0, switchSection), HOOK(w, w0, query), HOOK(w, w0, clearSearch), HOOK(w, w0, edit),
      HOOK(w, w0, repaint), HOOK(w, w0, flash), HOOK(w, w0, worldMsg), HOOK(w, w0, celebrate),
      HOOK(w, w0, titleText), HOOK(w, w0, tourStep), HOOK(w, w0, tourHighlight), HOOK(w, w0, tourPetted),
      HOOK(p, p0, refresh), HOOK(p, p0, closeMenu), HOOK(p, p0, applyClickThrough), HOOK(p, p0, releaseMouse),
      HOOK(f, f0, dance), HOOK(f, f0, notes), HOOK(f, f0, carry), HOOK(f, f0, adventure),
      HOOK(m, m0, spawnHearts), HOOK(m, m0, dance), HOOK(m, m0, stroke), HOOK(m, m0, poke),
      HOOK(m, m0, bumpStat), HOOK(m, m0, armDrag), HOOK(m, m0, startGrab),
      HOOK(m, m0, releaseGrab), HOOK(m, m0, hideBall), HOOK(m, m0, grabInput),
      HOOK(m, m0, drawTrick), HOOK(m, m0, grabAnim), HOOK(m, m0, idleFx),
      HOOK(m, m0, reactionFx), HOOK(m, m0, spinFx), HOOK(m, m0, toolFor),
      HOOK(m, m0, faceExtras), HOOK(m, m0, binHat), HOOK(m, m0, coinPops), HOOK(m, m0, zzz),
      HOOK(h, h0, shown), HOOK(h, h0, paintContent), HOOK(h, h0, paintNav), HOOK(h, h0, tick),
      HOOK(h, h0, wheelState), HOOK(h, h0, recapCheck),
      HOOK(u, u0, showFailure), HOOK(u, u0, refresh),
      HOOK(y, y0, ownedLocal), HOOK(y, y0, worn), HOOK(y, y0, fetchTeamGoal),
      HOOK(a, a0, share), HOOK(a, a0, toast),
      HOOK(n, n0, parcelWaiting),
      HOOK(g, g0, poked), HOOK(g, g0, stroked), HOOK(g, g0, heldAt), HOOK(g, g0, thrownOff),
      HOOK(t, t0, flash), HOOK(t, t0, say),
      HOOK(d, d0, parcelBusy),
      HOOK(r, r0, ufoTrip),
  };
#undef HOOK
  // Every hook is checked, and each unwired one is named instead of stopping at the first.
  for (const hookRow& x : rows) EXPECT_TRUE(x.filled) << x.name << " is left at its default";

  // count is 0 or 1 for each group, so each missing provider fails on its own, naming the group's
  // number.
  for (menuRows group : {menuRows::newsSign, menuRows::shopSign, menuRows::guest, menuRows::away, menuRows::adventure,
                         menuRows::pet, menuRows::courier, menuRows::hub, menuRows::feedback})
    EXPECT_TRUE(r.rows.count(group)) << "no provider for menu row group " << int(group);
  // The menu pages are looked up by name, so a misspelt registration fails here too.
  for (const char* page : {"board", "guest", "prank", "tricks"})
    EXPECT_TRUE(r.pages.count(page)) << "no provider for the menu page " << page;
  // The hub's "world" section is registered apart from the menu registry and is checked on its
  // own.
  EXPECT_TRUE(sectionPages().count("world")) << "the hub's section is not registered";
}
