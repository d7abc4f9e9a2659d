// Worn capes, wings and outfits drawn on the mascot.
#pragma once
#include <windows.h>

#include <string>

// Capes and wings of the back slot, behind the body.
void drawCape(HDC dc, POINT body, int px, const std::string& back);
// The back item's front part, the neck item and the face item.
void drawOutfit(HDC dc, POINT body, int px, const std::string& neck, const std::string& back,
                const std::string& face);
