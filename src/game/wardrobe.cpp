/*
 * Both wardrobe drawing functions declared in the header have empty bodies here.
 */
#include "game/wardrobe.h"

void drawCape(HDC, POINT, int, const std::string&) {}
void drawOutfit(HDC, POINT, int, const std::string&, const std::string&, const std::string&) {}
