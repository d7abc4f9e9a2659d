#include "hub/wire.h"

#include "hub/frame.h"
#include "hub/hub.h"
#include "kit/windows.h"
#include "settings/settings.h"
#include "settings/tour.h"

void wireWindowHooks() {
  sectionPages()["world"] = [](pagePainter& p, placedKeys&, const Config&) { hubIndex(p); };
  windowHooks& h = windowCalls();
  h.hubVisible = hubVisible;
  h.section = [] { return settingsCtx().section; };
  h.openHub = openHub;
  h.openSection = openSettingsSection;
  h.repaint = invalidateSettings;
  h.flash = settingsFlash;
  h.worldMsg = worldMsg;
  h.celebrate = hubCelebrate;
  h.titleText = myTitleText;
  h.tourStep = tourStep;
  h.tourHighlight = tourHighlight;
  h.tourPetted = tourPetted;
}
