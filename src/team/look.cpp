// Drawing a team mate's mascot with the own drawing routines (kept apart from team.cpp, which
// also builds natively without Windows).
#include "game/items.h"
#include "mascot/mascot.h"
#include "mascot/pixeled.h"
#include "team/team.h"

void applyLook(const teamLook& look) {
  applyFurKey(look.fur);
  curSpecies = look.species;
  // A mate whose head is "custom" without a drawn hat shows no hat, never the user's own.
  lookOverrideHat = look.hat;
  if (!look.body.empty()) {
    pixelBodyOn = true;
    pixelBodyRows = normGrid(look.body, 12, 15);
  }
}
