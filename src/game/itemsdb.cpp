#include "game/itemsdb.h"

#include <chrono>

const Item* wornDB(const std::string&, const Config&) { return nullptr; }
const Item* dbItemKey(const std::string&, const std::string&) { return nullptr; }
double dbT() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
void drawDBFrame(HDC, const Item*, int, int, int, int, int, double) {}
void drawMyEffectsBehind(HDC, POINT, int, bool, bool, const Config&) {}
void drawMyEffectsFront(HDC, POINT, int, const Config&) {}
