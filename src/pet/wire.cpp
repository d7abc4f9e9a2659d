/*
 * Fills the mascot's hook table with the pet's functions, so mascot code reaches pet behaviour
 * only through petCalls().
 */
#include "pet/wire.h"

#include "mascot/petcalls.h"
#include "pet/ball.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "pet/needs.h"
#include "pet/reactions.h"
#include "pet/sleep.h"
#include "pet/stats.h"
#include "pet/throw.h"
#include "pet/trashbin.h"
#include "pet/tricks.h"

void wireMascotHooks() {
  petHooks& h = petCalls();
  h.spawnHearts = spawnHearts;
  h.dance = dance;
  h.stroke = pet;
  // isBusy() is asked at each poke, not once at wiring.
  h.poke = [] { poke(isBusy()); };
  h.bumpStat = bumpStat;
  h.armDrag = armDrag;
  h.startGrab = startGrab;
  h.releaseGrab = releaseGrab;
  h.grabInput = grabInput;
  // Does nothing when the ball window was never made.
  h.hideBall = [] {
    if (ballWnd) ShowWindow(ballWnd, SW_HIDE);
  };
  h.drawTrick = drawTrickFrame;
  h.grabAnim = grabAnim;
  h.idleFx = idleFx;
  h.reactionFx = reactionFx;
  h.spinFx = spinFx;
  h.toolFor = accessoryFor;
  h.faceExtras = drawFaceExtras;
  h.binHat = drawBinHat;
  h.coinPops = drawCoinPops;
  h.zzz = drawZzz;
}
