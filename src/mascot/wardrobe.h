// The outfit on the mascot: neck, face and back items in their layers around the body, and the
// dressed mascot that every view draws.
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mascot/mascot.h"
#include "mascot/matelook.h"

struct Config;

// A team mate's look as the own drawing routines take it (a mate's head "custom" without a drawn
// hat shows no hat, never the user's own).
mascotLook mateLook(const teamLook& look);

// The head item, the held tool and the season's extra on a mascot of that look (a mate's drawn
// hat stands in for the own one); cfg is the caller's copy of the configuration for this frame
// (none: a fresh one where a worn item must be looked up).
void drawExtras(HDC dc, const mascotLook& look, POINT body, int px, const std::string& head,
                const std::string& accessory, int tick, const Config* cfg = nullptr);

// Items by key at the body origin with cell size px on a mascot of that look; an unknown key goes
// on to the world items and then to the catalogue. GUI thread, inside a paint.
void drawNeck(HDC dc, const mascotLook& look, POINT body, int px, const std::string& key);
void drawFace(HDC dc, const mascotLook& look, POINT body, int px, const std::string& key);
// A head item other than the built-in hats: the world item of that key, else the catalogue's
// "head:" + key; false (nothing drawn) when neither knows it.
bool drawHeadItem(HDC dc, const mascotLook& look, POINT body, int px, const std::string& key);
// The back item's part behind the body (capes, wings, tanks): before the body.
void drawCape(HDC dc, const mascotLook& look, POINT body, int px, const std::string& back);
// The back item's part in front of the body (straps): after the body.
void drawBackFront(HDC dc, const mascotLook& look, POINT body, int px, const std::string& back);
// The back item's front part, the neck item and the face item, in this order.
void drawOutfit(HDC dc, const mascotLook& look, POINT body, int px, const std::string& neck, const std::string& back,
                const std::string& face);

// What the own dressed mascot wears that changes from frame to frame (flames, blinking lights,
// waving balloons, animated catalogue items, auras, trails and fur patterns), and the cells from
// the body origin that the dressed figure may paint. Reads the configuration copy only.
struct dressedMotion {
  bool moves = false;
  RECT cells{0, 0, 15, 12};
};
dressedMotion dressedMotionOf(const Config& c);

// What a view adds to the dressed mascot.
struct dressing {
  bool walking = false, left = false;     // the walker's flags, for trails
  std::optional<std::string> head;        // the hat; none: the worn head item
  std::string accessory;                  // what the mascot holds for the sessions
  std::function<void(POINT)> overOutfit;  // the view's own extras: over the outfit, under the hat
  const teamLook* look = nullptr;         // a team mate's look instead of the own
};

// The mascot dressed, layer by layer: effects behind, back item behind, body, back item in front,
// neck, face, the view's extras, head item, effects in front. Draws the own look and items from the
// configuration (lookOf), or the mate's of d.look (mateLook). Returns the body origin. GUI thread.
POINT drawDressed(HDC dc, int x, int y, int px, int legPose, int frame, const petFX& pose, const dressing& d = {});
