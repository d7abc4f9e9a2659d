/*
 * Answers every catalogue lookup as if the catalogue held no item: no worn or keyed item, no
 * pattern pixel, no species rows or names, and the drawing functions paint nothing, while dbT
 * keeps a running clock.
 */
#include "game/itemsdb.h"

#include <chrono>

const Item* wornDB(const std::string&, const Config&) { return nullptr; }
const Item* dbItemKey(const std::string&, const std::string&) { return nullptr; }
std::pair<COLORREF, bool> dbPatternPixel(int, int) { return {0, false}; }
std::vector<std::string> dbSpeciesRows(const std::string&) { return {}; }
bool dbSpeciesNames(const std::string&, std::string&, std::string&) { return false; }
void drawDBEmote(HDC, const Item*, int, int, int, double) {}
double dbT() {
  // Set on the first call, so the clock counts from the first use of dbT rather than from program
  // start; the static is initialised once even across threads.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
void drawDBFrame(HDC, const Item*, int, int, int, int, int, double) {}
void drawMyEffectsBehind(HDC, POINT, int, bool, bool, const Config&) {}
void drawMyEffectsFront(HDC, POINT, int, const Config&) {}
