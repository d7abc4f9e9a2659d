/*
 * Builds the real services behind the animation tick and the 250 ms tick as tables of small
 * functions, so onAnimTickWith and onTickWith can run with any such table. Each real table is
 * built on its first tick and kept in a function-local static, and every later tick reuses it. The
 * animation table starts and stops animTimer on the message window, and the message window routes
 * that timer back to onAnimTick. wireAnimHooks hands the animation side one upward answer.
 */
#include "app/tickwire.h"

#include <mutex>

#include "base/config.h"
#include "bridge/install.h"
#include "bridge/state.h"
#include "game/adventure.h"
#include "game/secrets.h"
#include "mascot/deco.h"
#include "mascot/events.h"
#include "mascot/fxwin.h"
#include "mascot/pet.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "media/mediawin.h"
#include "overlay/holdkey.h"
#include "overlay/menu.h"
#include "overlay/panelpaint.h"
#include "overlay/shield.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "pet/ball.h"
#include "pet/lucky.h"
#include "pet/needs.h"
#include "pet/petbubble.h"
#include "pet/surprise.h"
#include "pet/throw.h"
#include "pet/trashbin.h"
#include "play/achieve.h"
#include "settings/tour.h"
#include "team/courier.h"
#include "team/prank.h"
#include "team/teamthrow.h"
#include "team/teamwin.h"
#include "web/update.h"
#include "win/guard.h"
#include "win/mailbox.h"

animEnv realAnimEnv() {
  animEnv e;
  e.shieldCovered = [] { return shieldCovered(); };
  // The high bit of GetAsyncKeyState is set while the key is held down.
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
  // Without a message window the timer calls do nothing. Calling SetTimer again with the same id
  // replaces the running timer's interval.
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
  // A parcel counts as waiting while a prompt item is present.
  h.parcelWaiting = [] { return promptItem().has_value(); };
}

tickEnv realTickEnv() {
  tickEnv e;
  e.expireInbox = [] { expireInbox(); };
  e.needsTick = [] { needsTick(); };
  e.snapshot = [] { return sessionState.snapshot(); };
  e.toolSpeech = [](const std::vector<Session>& s) { toolSpeech(s); };
  e.petReminders = [](const std::vector<Session>& s) { petReminders(s); };
  e.petNewsTick = [] { petNewsTick(); };
  e.featTick = [] { featTick(); };
  e.hubTickSecondly = [] { hubTickSecondly(); };
  e.breakReminder = [](const std::vector<Session>& s) { breakReminder(s); };
  e.remindOpenQuestions = [](const std::vector<Session>& s, const std::vector<std::shared_ptr<Pending>>& r) {
    remindOpenQuestions(s, r);
  };
  e.maybeEvent = [] { maybeEvent(); };
  e.trackProjects = [](const std::vector<Session>& s) { trackProjects(s); };
  e.checkAchievements = [](const std::vector<Session>& s) { checkAchievements(s); };
  e.countDay = [] { countDay(); };
  e.decoActive = [] { return decoActive(); };
  e.startAnimTimer = [] { kickAnim(); };
  e.rollSurprise = [] { rollSurprise(); };
  e.greetings = [] { greetings(); };
  e.weeklyReview = [] { weeklyReview(); };
  e.raiseOurWindows = [] { raiseOurWindows(); };
  e.keepOnTop = [] {
    if (!overlayHwnd) return;
    // Under Wine a topmost SetWindowPos costs more than a whole tick: only when the order was lost.
    HWND anchor = zAnchor(), above = GetWindow(overlayHwnd, GW_HWNDPREV);
    // With a topmost anchor, the order is right when no window sits above the overlay. With a
    // window anchor, it is right when that window sits directly above it. Only a wrong order calls
    // SetWindowPos, and the call neither moves, sizes nor activates the window.
    if (anchor == HWND_TOPMOST ? above == nullptr : above == anchor) return;
    SetWindowPos(overlayHwnd, anchor, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  };
  e.closeMenu = [] { closeMenu(); };
  e.hooksInstalled = [] { return hooksInstalled(getCfg()); };
  e.autoUpdate = [] { return getCfg().autoUpdate; };
  // The automatic check runs through goSafe and passes false to checkUpdate, while the tray's
  // manual check passes true.
  e.startUpdateCheck = [] { goSafe("update", [] { checkUpdate(false); }); };
  e.tryApplyUpdate = [] { tryApplyUpdate(); };
  e.refresh = [] { refresh(); };
  return e;
}


void onTick() {
  static const tickEnv real = realTickEnv();
  onTickWith(real);
}
