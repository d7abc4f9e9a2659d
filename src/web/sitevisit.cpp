#include "web/sitevisit.h"

#include <chrono>
#include <thread>

void siteWatchLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
void onSiteSeen(HWND) {}
void onSiteLeft() {}
void siteComment(const std::string&) {}
std::string siteLastSection() { return ""; }
bool siteRomping() { return false; }
bool sitePartying() { return false; }
