#include "app/tickwire.h"

#include "game/adventure.h"
#include "mascot/deco.h"
#include "mascot/fxwin.h"
#include "mascot/pet.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "media/mediawin.h"
#include "overlay/panelpaint.h"
#include "overlay/shield.h"
#include "pet/ball.h"
#include "pet/lucky.h"
#include "pet/petbubble.h"
#include "pet/throw.h"
#include "pet/trashbin.h"
#include "team/courier.h"
#include "team/prank.h"
#include "team/teamthrow.h"
#include "team/teamwin.h"
#include "win/mailbox.h"

animEnv realAnimEnv() {
  animEnv e;
  e.shieldCovered = [] { return shieldCovered(); };
  e.leftButtonDown = [] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; };
  e.raiseOurWindows = [] { raiseOurWindows(); };
  e.startGrab = [] { startGrab(); };
  e.updateBinGag = [] { updateBinGag(); };
  e.updateBall = [] { updateBall(); };
  e.updatePet = [] { updatePet(); };
  e.updateWindowPlay = [] { updateWindowPlay(); };
  e.updateAdventure = [] { updateAdventure(); };
  e.updateAway = [] { updateAway(); };
  e.updateVisit = [] { updateVisit(); };
  e.updateFX = [] { updateFX(); };
  e.updatePrank = [] { updatePrank(); };
  e.updateMediaWin = [] { updateMediaWin(); };
  e.expireInbox = [] { expireInbox(); };
  e.updateThrow = [] { updateThrow(); };
  e.updateWalker = [] { updateWalker(); };
  e.updateBubble = [] { updateBubble(); };
  e.updateLucky = [] { updateLucky(); };
  e.fxActive = [] { return fxActive(); };
  e.petIdle = [] { return petIdle(); };
  e.decoActive = [] { return decoActive(); };
  e.panelMoving = [] { return panelMoving(); };
  e.setTimer = [](int ms) {
    if (msgHwnd) SetTimer(msgHwnd, animTimer, UINT(ms), nullptr);
  };
  e.killTimer = [] {
    if (msgHwnd) KillTimer(msgHwnd, animTimer);
  };
  e.repaint = [] { panelFrame(); };
  return e;
}

void onAnimTick() {
  static const animEnv real = realAnimEnv();
  onAnimTickWith(real);
}

void wireAnimHooks() {
  animHooks& h = animCalls();
  h.prankShown = prankRunning;
  h.parcelWaiting = [] { return promptItem().has_value(); };
}
