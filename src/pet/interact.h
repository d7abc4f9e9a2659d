// The pet's reactions, the moving things it draws and the animation tick.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridge/state.h"
#include "win/mailbox.h"
#include "mascot/mascot.h"
#include "kit/panel.h"

struct Config;
struct painter;

// Whether anything still needs 33 ms frames.
bool fxActive();
// The mood of a fresh snapshot is "working".
bool isBusy();

void startle();
void nod();
void thanks();
// 70 confetti particles over the panel's mascot area.
void confetti();
// The same without its line: a celebration that speaks its own keeps it.
void confettiBurst();
// That many hearts rise over the mascot (at most 30 live).
void spawnHearts(int n);
// No hearts any more (tests start from a still mascot).
void clearHearts();
// One stroke of the mascot.
void pet();
// The pet-mode announcement of a session cue. GUI thread.
void petAnnounce(const std::string& cue);
// Queues news lines for the mascot to read out in pet mode.
void petQueueNews(const std::string& tag, const std::vector<std::string>& lines);

// A press on the walker arms the same drag as one on the panel (mascot.dragArmed): held past
// 0.3 s it turns into a grab on the tick.
void armDrag();
// A click on the mascot (busy: the sessions work), a double click, a cookie eaten.
void poke(bool busy);
void dance();
void feed();
// The pet's own moving things: hearts, confetti and crumbs, coin pops and the spin, nods and
// startles, idle animations, chewing and the dance.
bool heartsAlive();
bool particlesAlive();
bool coinPopsAlive();
bool reactionsActive();
// The cookie may be given again (3 s after the last feeding).
bool cookieAvailable();
// The cookie being dragged out of the panel.
struct cookieRecord {
  bool dragging = false;
  int x = 0, y = 0;  // where it is, in panel coordinates
};
extern cookieRecord cookieState;
extern const std::vector<std::string> cookieSprite;
extern std::map<char, COLORREF> cookieColors;

// The panel mascot's effects this frame, and what idle animations and reactions add.
petFX mascotFx();
void idleFx(petFX& fx, int mood);
void reactionFx(petFX& fx);
// The spin after a streak of strokes.
void spinFx(petFX& fx);
// The accessory held for what the sessions do ("aid", "laptop", "hammer", "lupe", "glasses", "").
std::string toolAccessory(const std::vector<Session>& sessions);
void drawFaceExtras(HDC dc, POINT body, int px, bool tired, const std::string& accessory);

void drawHearts(HDC dc);
void drawCoinPops(HDC dc, int x, int y, int unit);
void drawParticles(HDC dc);

// "Heute: … erledigt · …" or "Heute noch nichts – auf geht's!".
std::string statsLine(const Config& c);
// "n/m gesammelt: …".
std::string albumText(const Config& c);

// Moves a window so that enough of it stays inside the work area of the monitor it is on.
POINT clampToScreen(int x, int y, int w, int h);
// The rule on its own, for that work area and display scale.
POINT clampInArea(RECT area, int x, int y, int w, int h, double scale);

// Tick hooks of the pet's behaviour.
void toolSpeech(const std::vector<Session>& sessions);
void petReminders(const std::vector<Session>& sessions);
void petNewsTick();
void breakReminder(const std::vector<Session>& sessions);
void greetings();
void weeklyReview();


// ---- the animation tick's services, replaceable by tests

// The frame rules run on the program's steady clock (steadyNow).
struct animEnv {
  std::function<bool()> shieldCovered, leftButtonDown;
  std::function<void()> raiseOurWindows, startGrab;
  // The per-frame updates of the moving things, called in this order.
  std::function<void()> updateBinGag, updateBall, updatePet, updateWindowPlay, updateAdventure, updateAway,
      updateVisit, updateFX, updatePrank, updateMediaWin, expireInbox, updateThrow, updateWalker, updateBubble,
      updateLucky;
  std::function<bool()> fxActive, petIdle, decoActive;
  // Something in the panel or its mirrors moves from frame to frame; without it the panel's frame
  // (repaint) keeps the decorations' pace while faster frames move only the windows outside it.
  std::function<bool()> panelMoving;
  std::function<void(int ms)> setTimer;  // SetTimer of animTimer
  std::function<void()> killTimer, repaint;
};
void onAnimTickWith(const animEnv& env);
// The panel's mascot at home, the pet's effects, a dragged cookie or an event move in the panel.
bool panelMoving();
// Clears the armed drag, the dragged cookie and the tick's own stamps (the shield check, the last
// panel frame); the panel's resetPlay (overlay/panelmouse.h) calls it.
void resetPetPlay();

// What the animation tick asks of the floors above: a parcel waiting to be handed over.
// wireAnimHooks (app/tickwire.h) fills it at start-up; until then it answers no.
struct animHooks {
  std::function<bool()> parcelWaiting = [] { return false; };
};
animHooks& animCalls();

// Pet-mode rows.
std::vector<mItem> petMenuItems();
