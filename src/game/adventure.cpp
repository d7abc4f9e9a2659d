#include "game/adventure.h"

std::chrono::milliseconds idleFor() {
  LASTINPUTINFO li{};
  li.cbSize = sizeof(li);
  if (!GetLastInputInfo(&li)) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(uint32_t(GetTickCount() - li.dwTime));
}

void startAdventure(const std::string&) {}
std::vector<mItem> adventureMenuItems() { return {}; }

void updateAdventure() {}
bool adventureRunning() { return false; }
void drawAdventure(HDC, steadyTime) {}
