// Drawing a team mate's mascot with the own drawing routines (kept apart from team.cpp, which
// also builds natively without Windows).
#include "mascot/itemdraw.h"
#include "mascot/mascot.h"
#include "mascot/pixeled.h"
#include "team/team.h"

mascotLook mateLook(const teamLook& look) {
  mascotLook m;
  applyFurKey(m, look.fur);
  m.species = look.species;
  // A mate whose head is "custom" without a drawn hat shows no hat, never the user's own.
  m.hat = look.hat;
  if (!look.body.empty()) m.body = normGrid(look.body, 12, 15);
  return m;
}
