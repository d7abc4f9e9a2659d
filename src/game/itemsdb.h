// Catalogue items as the mascot wears them.
#pragma once
#include <windows.h>

#include <string>

struct Item;  // a catalogue item of the item art package

struct Config;

// The catalogue item worn in that slot when the user may wear it, or nullptr.
const Item* wornDB(const std::string& slot, const Config& c);
// The catalogue item slot + ":" + key, or nullptr.
const Item* dbItemKey(const std::string& slot, const std::string& key);
// Seconds since start, the animation clock of catalogue items.
double dbT();
// The picture frame around the body (w x h mascot pixels).
void drawDBFrame(HDC dc, const Item* frame, int x, int y, int w, int h, int px, double t);
// Worn aura and trail behind / in front of the body.
void drawMyEffectsBehind(HDC dc, POINT body, int px, bool a, bool b, const Config& c);
void drawMyEffectsFront(HDC dc, POINT body, int px, const Config& c);
