// Stand-ins of the hub pages still to come: a line each, deleted when the page lands.
#include "hub/pending.h"

#include "settings/settingsui.h"

std::string collTab() { return ""; }
std::string shopSel() { return ""; }
void setShopCat(const std::string&) {}
void hubShopBar(HDC, int, int) {}
int hubFeedbackButton(pagePainter&, const RECT&, int right) { return right; }
