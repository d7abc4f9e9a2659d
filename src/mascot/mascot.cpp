#include "mascot/mascot.h"

POINT drawMascot(HDC, int left, int top, int, int, int, const petFX& fx, const std::function<void(POINT)>&) {
  return POINT{left + fx.dx, top + fx.dy};
}

void sprite(HDC, int, int, int, int, int, const std::vector<std::string>&, const std::map<char, COLORREF>&) {}

void drawCloudIcon(HDC, int, int) {}
