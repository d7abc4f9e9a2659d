#include "settings/settings.h"

#include "app/config.h"
#include "overlay/style.h"
#include "overlay/ui.h"

HWND settingsHwnd = nullptr;

// Changed on the live record under its lock, saved, and shown at once.
void applyCfg(const std::function<void(Config&)>& change) {
  Config before = getCfg();
  updateCfg([&](Config* c) { change(*c); });
  Config after = getCfg();
  if (after.fontSize != before.fontSize || after.fontFace != before.fontFace) makeFonts();
  refresh();
  if (settingsHwnd) InvalidateRect(settingsHwnd, nullptr, FALSE);
}
void openSettingsSection(const std::string&) {}
void onTeamChanged() {}
void settingsFlash(const std::string&, uint32_t) {}
