#include "hub/hub.h"

#include "settings/settings.h"
#include "web/update.h"

void openHub(const std::string&) {}
unsigned long customFurPixel(int, int, unsigned long base) { return base; }
std::string myTitleText(const Config&) { return ""; }
std::vector<mItem> hubMenuItems() { return {}; }

void worldMsg(const std::string& text, COLORREF colour) {
  if (settingsHwnd)
    settingsFlash(text, colour);
  else
    updToast(text, colour);
}
