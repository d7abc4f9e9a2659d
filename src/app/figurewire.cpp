#include "app/figurewire.h"

#include "game/adventure.h"
#include "game/secrets.h"
#include "mascot/figurecalls.h"
#include "media/music.h"
#include "pet/gesturecalls.h"
#include "team/courier.h"
#include "team/teamthrow.h"

void wireFigureHooks() {
  figureHooks& f = figureCalls();
  f.dance = danceFx;
  f.notes = drawNotes;
  f.carry = drawMyCarry;
  f.adventure = drawAdventure;

  gestureHooks& g = gestureCalls();
  g.poked = secretPoke;
  g.stroked = [] {
    secretPet();
    emoteShownByPet();
  };
  g.heldAt = secretSpinTrack;
  g.thrownOff = [](bool toLeft, double centreY, double vx, double vy) {
    return tryTeamThrowTraj(toLeft, trajText(centreY, vx, vy));
  };
}
