// Items shown on the mascot and put on: whether the built-in look drawing can show an item, the
// mascot in the configured look with one item swapped in, wearing an item, and a striped veil.
// GUI thread only.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "mascot/mascot.h"

struct Config;

// Whether the built-in look drawing shows slot:key on the mascot (head, neck, face, back, species
// and fur items only).
bool slotDrawable(const std::string& slot, const std::string& key);
// The mascot in c's look with slot:key put on, its 15 x 12 body of scale px cells from (x, y). The
// look is a value of this drawing: the desktop mascot's look is never touched.
void drawItemPreview(HDC dc, int x, int y, int scale, const std::string& slot, const std::string& key, const Config& c);
// What drawItemPreview draws with (drawLook); tests put their own in, {} puts drawLook back.
using previewPainter = std::function<void(HDC dc, const mascotLook& look, int x, int y, int scale,
                                          const std::string& head, const std::string& neck, const std::string& back,
                                          const std::string& face)>;
void setPreviewPainter(previewPainter fn);
// Wears slot:key (writes its configuration key; aura, trail, emote, frame and title store "none"
// and "auto" as empty; other slots change nothing) and confirms it with a flash.
void equipItem(const std::string& slot, const std::string& key);
// Shades every second pixel row of the rectangle, from its top.
void veil(HDC dc, int l, int t, int r, int b, COLORREF colour);
