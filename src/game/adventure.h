// The mascot's adventures: the UFO that takes it along for a while, and the postman who brings the
// card of what happened while the user was away (game/away.h). Drawn on the effects window; the
// state lives in the mascot's record. GUI thread.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "game/advrules.h"
#include "game/away.h"
#include "mascot/state.h"
#include "mascot/walkdrive.h"
#include "kit/panel.h"

// Starts that adventure at once (the UFO from the menus, the postman on the user's return).
void startAdventure(adventureKind kind);
// The UFO adventure's rows while it runs; otherwise none.
std::vector<mItem> adventureMenuItems();
// The UFO commands from the menu: hold the mascot back, let it go, call it back, radio it.
void ufoKeep();
void ufoGo();
void ufoRecall();
void ufoRadio();
// Hides or shows the free mascot's window for the UFO.
void hidePetForAdventure(bool hide);

// Per frame: the return from an absence, the running adventure, or whether a UFO comes by itself.
void updateAdventure();
// Draws the running adventure into the effects window's frame (GDI on dc, pixels on v) and returns
// the part of the window it covers; with neither it only tells where it would draw.
pxRect drawAdventure(HDC dc, const pixView& v, steadyTime now);

// Forgets the adventure, the notes, the card and the next automatic UFO (tests).
void resetAdventure();
