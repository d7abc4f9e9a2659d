/*
 * Fills the hooks lower modules call into the app, once at start-up: each area's own wiring first,
 * then panel window actions, toast outputs and the update check's busy test.
 */
#include "app/wiring.h"

#include <chrono>
#include <string>

#include "app/figurewire.h"
#include "app/menuwire.h"
#include "app/playwire.h"
#include "app/tickwire.h"
#include "win/mailbox.h"
#include "bridge/toast.h"
#include "kit/panel.h"
#include "mascot/speech.h"
#include "hub/wire.h"
#include "overlay/menu.h"
#include "overlay/shield.h"
#include "overlay/ui.h"
#include "pet/wire.h"
#include "settings/settings.h"
#include "team/courier.h"
#include "web/update.h"

void wireHooks() {
  wireWindowHooks();
  wireMenuRows();
  wireMascotHooks();
  wireAnimHooks();
  wireFigureHooks();
  wirePlayHooks();
  panelHooks& p = panelCalls();
  p.refresh = refresh;
  p.closeMenu = closeMenu;
  p.applyClickThrough = applyClickThrough;
  p.releaseMouse = releaseMouse;
  toastHooks& t = toastCalls();
  t.flash = [](const std::string& text, uint32_t color) {
    // A flash is shown only in an open, visible settings window; otherwise it is dropped.
    if (settingsHwnd && IsWindowVisible(settingsHwnd)) settingsFlash(text, color);
  };
  t.say = [](const std::string& text) { say(text, std::chrono::seconds(7)); };
  updateCalls().parcelBusy = inboxInUse;
}
