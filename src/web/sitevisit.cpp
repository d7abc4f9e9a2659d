#include "web/sitevisit.h"

void siteWatchLoop() {}
void onSiteSeen(HWND) {}
void onSiteLeft() {}
void siteComment(const std::string&) {}
std::string siteLastSection() { return ""; }
bool siteRomping() { return false; }
bool sitePartying() { return false; }
