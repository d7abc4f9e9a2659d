/*
 * Registers the hub's, the settings window's and the tour's functions in the hook tables that
 * lower layers call through, and adds the hub's index page under the world section key. On each
 * hub tick the wheel is advanced first, then the chest, and the tick returns whether the hub still
 * animates.
 */
#include "hub/wire.h"

#include "hub/chest.h"
#include "hub/frame.h"
#include "hub/hub.h"
#include "hub/recap.h"
#include "hub/shop.h"
#include "hub/wheel.h"
#include "kit/windows.h"
#include "settings/settings.h"
#include "settings/tour.h"

void wireWindowHooks() {
  sectionPages()["world"] = [](pagePainter& p, placedKeys&, const Config&) { hubIndex(p); };
  hubHooks& hub = hubCalls();
  hub.shown = hubMode;
  hub.paintContent = paintHubContent;
  hub.paintNav = paintHubNav;
  hub.tick = [] {
    wheelUpdate();
    chestUpdate();
    return hubAnimating();  // counts every tick
  };
  hub.wheelState = [] { return luckyWheel.state; };
  hub.recapCheck = recapCheck;
  windowHooks& h = windowCalls();
  h.hubVisible = hubVisible;
  h.section = [] { return settingsCtx().section; };
  h.openHub = openHub;
  h.freshShop = [] { shopPage = shopRecord{}; };
  h.openSection = openSettingsSection;
  h.switchSection = [](const std::string& key) { switchSection(settingsCtx(), key); };
  h.query = [] { return settingsCtx().query; };
  h.clearSearch = clearSearch;
  h.edit = [](const std::string& key) {
    const panelCtx& c = settingsCtx();
    auto it = c.editFields.find(key);
    // A key with no edit field yields a null window handle, so callers must check the handle
    // before using it.
    return it == c.editFields.end() ? HWND{} : it->second.hwnd;
  };
  h.repaint = invalidateSettings;
  h.flash = settingsFlash;
  h.worldMsg = worldMsg;
  h.celebrate = hubCelebrate;
  h.titleText = myTitleText;
  h.tourStep = tourStep;
  h.tourHighlight = tourHighlight;
  h.tourPetted = tourPetted;
}
