// The mascot's items on the mascot: the own look from the configuration, the own fur design, the
// world furs' patterns and the code-drawn world items. What exists and may be worn is play/items.h's.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mascot/mascot.h"
#include "play/wardrobe.h"

struct Config;

// The own mascot's look: fur, species and pixel body of the configuration (the default fur and
// species where the configured one is locked), no mate's hat. GUI thread.
mascotLook lookOf(const Config& c);
// Puts the fur of that key alone on the look: "custom", a catalogue fur, or a built-in one (the
// first for an unknown key); turns the pixel body off. GUI thread.
void applyFurKey(mascotLook& look, const std::string& key);

// Whether "fur:custom" is owned (asked at most every 20 s).
bool customFurAllowed();
// Asks afresh on the next call (tests).
void forgetCustomFurCheck();
// Puts the custom fur on the look, or the default fur for none; turns the pixel body off.
void applyCustomFur(mascotLook& look, const std::optional<furCustom>& f);

// Colour of body cell (col, row) under a code-drawn world pattern of the fur, and true; base and
// false when the pattern is none of them.
std::pair<unsigned long, bool> worldPattern(const fur& f, int col, int row, unsigned long base);

// ---- world items on the mascot (GUI thread; body origin b, cell size px) ----

// The animation clock in milliseconds (the steady clock); world items animate with it.
int64_t animMs();
// A world head item; false (nothing drawn) for any other key.
bool worldHead(HDC dc, POINT b, int px, const std::string& key);
// A world neck or face item, else the catalogue item of that slot; false when neither knows the key.
// Items that follow the body take its outline from the look's species.
bool worldNeck(HDC dc, const mascotLook& look, POINT b, int px, const std::string& key);
bool worldFace(HDC dc, const mascotLook& look, POINT b, int px, const std::string& key);
// A world back item's part behind the body, else the catalogue back item's.
bool worldBack(HDC dc, const mascotLook& look, POINT b, int px, const std::string& key);
// A world back item's part in front of the body (straps, clasps, the shirt), else the catalogue's.
void worldBackFront(HDC dc, const mascotLook& look, POINT b, int px, const std::string& key);
// The front of the company shirt, with its letters.
void drawCompanyShirt(HDC dc, const mascotLook& look, POINT b, int px);
// A 7 x 5 grid as the left wing (columns -5..-1) and its mirror (15..19), from body row 2.
void mirrorWings(HDC dc, POINT b, int px, const std::vector<std::string>& rows, const std::map<char, COLORREF>& colours);
