/*
 * Runs the mascot's own desktop window: creating it, starting walks in the shared mascot.walk,
 * advancing them each frame, and painting the figure. A stroll flows from startWalk through
 * planStroll to startPlannedWalk. That calls walkTo to set up the window state and then
 * startPlanWalk with the plan. updateWalker samples walkFrameAt, drives the ladder and the perch
 * and moves the window; when the frame reports the end, endWalk hands the final point to the done
 * callback, to pet mode or to the panel. Painting runs renderWalker: walkerFrameIn gathers inputs,
 * walkerLookAt decides and paintWalker draws. walkU is the pixel unit that createWalker and
 * strollSize share with painting.
 */
#include "mascot/sitetimes.h"
#include "mascot/walker.h"

#include <cmath>
#include <numbers>

#include "base/clock.h"
#include "base/config.h"
#include "win/guard.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/worldmon.h"
#include "mascot/wardrobe.h"
#include "mascot/feelings.h"
#include "mascot/figurecalls.h"
#include "mascot/ladder.h"
#include "mascot/mascot.h"
#include "mascot/pet.h"
#include "mascot/petcalls.h"
#include "mascot/physwalk_win.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/popup.h"
#include "mascot/walkdrive.h"
#include "mascot/walkerlook.h"
#include "mascot/windowplay.h"
#include "kit/paint.h"
#include "bridge/mood.h"
#include "kit/panel.h"

using namespace std::chrono_literals;

HWND walkerWnd = nullptr;

namespace {

// The unit used by walking and painting; createWalker and strollSize overwrite it from the
// configured walkSize.
int walkU = 3;

// Picks uniformly by randBelow over the list's size; every caller here passes three lines.
const std::string& pick(const std::vector<std::string>& lines) {
  return lines[size_t(randBelow(int64_t(lines.size())))];
}

void placeWalker(int x, int y) {
  if (!walkerWnd) return;
  popupMove(walkerWnd, x, y);
  popupRepaint(walkerWnd);
}

// Activity goes home before the callback runs, so a callback that starts another walk finds the
// mascot free.
void endWalk() {
  mascot.activity = mascotActivity::home;
  mascot.walk.kinds.clear();
  hideLadder();
  // The final route point is used, or the current position when the walk has no points.
  pxPoint last = mascot.walk.pts.empty() ? mascot.walk.pos : mascot.walk.pts.back();
  if (mascot.walk.done) {
    // done is moved out and cleared before it is called, so a callback that installs a new walk's
    // done is not wiped afterwards.
    auto fn = std::move(mascot.walk.done);
    mascot.walk.done = nullptr;
    fn(last.x, last.y);
  } else if (cfgValue(&Config::petMode)) {
    mascot.petPos = last;
    placeWalker(last.x, last.y);
  } else {
    popupHide(walkerWnd);
    mascot.hopAt = steadyNow();
    say(pick({"Bin wieder da!", "Das war schön!", "Frische Luft!"}), 2500ms);
  }
  // Click-through is reapplied because the mascot has just changed from walking to home.
  panelCalls().applyClickThrough();
}

}  // namespace

// Example: a walkSize of 9 is clamped to 6, giving sc(6).
int walkUnitFor(int walkSize) { return sc(std::clamp(walkSize, 2, 6)); }
int walkUnit() { return walkU; }

void strollSize() {
  walkU = walkUnitFor(int(getCfg().walkSize));
  // Strolls widen the window to 25u, against the 23u createWalker uses; the height stays 22u.
  mascot.walkerW = 25 * walkU;
  mascot.walkerH = 22 * walkU;
  popupSize(walkerWnd, mascot.walkerW, mascot.walkerH);
}

void createWalker() {
  walkU = walkUnitFor(int(getCfg().walkSize));
  mascot.walkerW = 23 * walkU;
  mascot.walkerH = 22 * walkU;
  popupKind kind;
  kind.cls = "OrviskWalker";
  kind.title = "Orvisk Walker";
  kind.procName = "walkWndProc";
  kind.layer = popupLayer::mascot;
  kind.paint = [](HDC dc, const pixView&) { renderWalker(dc); };
  // Mouse messages go both to the grab input and to the pet's mouse handler. Returning true marks
  // them handled; other messages fall through to default handling.
  kind.msg = [](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
    switch (m) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONUP:
        petCalls().grabInput(m);
        onPetMouse(m);
        return true;
      // Losing the capture ends a press or drag that is under way.
      case WM_CAPTURECHANGED: onPetCaptureLost(); return true;
      default: return false;
    }
  };
  walkerWnd = makePopup(kind, mascot.walkerW, mascot.walkerH);
}

void walkTo(const std::vector<pxPoint>& points, std::function<void(int32_t, int32_t)> done) {
  if (!plainWalk(mascot.walk, points, std::move(done), sc(walkSpeedPx(getCfg().walkSpeed)), steadyNow())) return;
  endNewsPause();
  // A plain walk has no perch, so any perch from an earlier walk is dropped.
  mascot.perchIndex = -1;
  mascot.activity = mascotActivity::walking;
  popupShow(walkerWnd);
  panelCalls().applyClickThrough();
  kickAnim();
}

void startPlannedWalk(const walkPlan& plan, std::function<void(int32_t, int32_t)> done) {
  if (plan.points.size() < 2) return;
  // walkTo runs with no callback and does the window, state and click-through work. The plan's
  // callback goes only to startPlanWalk.
  walkTo(plan.points, nullptr);
  startPlanWalk(mascot.walk, plan, std::move(done), sc(walkSpeedPx(getCfg().walkSpeed)), liveWalkGeom(mascot.walkerW, mascot.walkerH),
                steadyNow());
}

pxPoint mascotHome() {
  if (cfgValue(&Config::petMode)) return mascot.petPos;
  int u = walkU;
  // The offsets of 4u and 8u match the body position paintWalker uses, so the walker's figure
  // lands on the panel's mascot.
  return pxPoint{int32_t(panelState.x + mascotRect.left - 4 * u), int32_t(panelState.y + mascotRect.top - 8 * u)};
}

int32_t petFloorAt(int32_t x) {
  int32_t y = mascot.petPos.y;
  // A y of 0 counts as no place yet. The bottom of the overlay's work area is then used to pick
  // the monitor.
  if (y == 0) y = int32_t(workAreaOf(overlayHwnd).bottom - 1);
  // The monitor is found from the walker's centre; the floor is its work-area bottom minus the
  // walker's height.
  monRect m = monAt(keptMonitors(), x + mascot.walkerW / 2, y + mascot.walkerH / 2);
  return int32_t(m.work.bottom) - mascot.walkerH;
}

void startWalk(bool force) {
  // Not while the mascot is busy or away, nor while a ball is out.
  if (!mascotFree() || mascot.ball != ballPhase::inPanel || !walkerWnd || panelState.mouseMode || panelState.dragging) return;
  Config c = getCfg();
  if (!force) {
    // An unforced stroll needs strolls on, the pet not told to stay, no power save and a shown
    // mascot. At least walkMinutes must also have passed since the last stroll.
    if (!c.walks || (c.petMode && c.petStay) || c.powerSave || c.mascotPos == "off") return;
    if (mascot.lastWalkAt && steadyNow() - *mascot.lastWalkAt < std::chrono::minutes(c.walkMinutes)) return;
  }
  // The stamp is set before planning, so a stroll that fails to start still spaces out the next
  // try.
  mascot.lastWalkAt = steadyNow();
  // The size is set first, so mascotHome and the geometry plan with the stroll-sized walker.
  strollSize();
  pxPoint home = mascotHome();
  walkGeom g = liveWalkGeom(mascot.walkerW, mascot.walkerH);
  walkPlan plan = planStroll(liveWalkWorld(g), home.x, home.y);
  startPlannedWalk(plan, nullptr);
  mascot.perchIndex = -1;
  // Clearing perchSaid lets this stroll's perch speak once.
  mascot.perchSaid = false;
  playSoundOpt("walk", false);
  say(pick({"Ich vertret mir kurz die Beine!", "Kleiner Spaziergang!", "Bin gleich zurück!"}), 2500ms);
  // The first frame is placed before the window shows. It shows only if a walk still runs: a plan
  // with fewer than two points starts nothing.
  updateWalker();
  if (mascot.activity == mascotActivity::walking) popupShow(walkerWnd);
  kickAnim();
}

void updateWalker() {
  if (mascot.activity != mascotActivity::walking) return;
  if (importantPause()) return;
  walkGeom g = liveWalkGeom(mascot.walkerW, mascot.walkerH);
  homeWatchLive(mascot.walk, homeState, mascotHome(), g);
  walkClock::time_point now = steadyNow();
  // While homeHold is set, the walk is not sampled. The walker stays at walk.pos and bobs up one
  // unit on alternate 120 ms windows.
  if (homeState.homeHold) {
    int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    placeWalker(mascot.walk.pos.x, mascot.walk.pos.y - ((ms / 120) % 2 == 0 ? g.u : 0));
    return;
  }
  double t = std::chrono::duration<double>(now - mascot.walk.start).count();
  walkFrame f = walkFrameAt(mascot.walk, t, mascot.faceLeft, g);
  if (f.ended) {
    endWalk();
    return;
  }
  // The segment's moveDone is !f.moving, so the ladder logic knows when the mascot rests at a
  // segment's end. A 'k' segment in motion also counts as climbing for the look.
  bool ladder = ladderPhase(f.seg, !f.moving);
  mascot.climbing = f.moving && (ladder || (f.seg < mascot.walk.kinds.size() && mascot.walk.kinds[f.seg] == 'k'));
  mascot.faceLeft = f.faceLeft;
  // The perch is reached when the walk rests at the end of the perch segment; perchSaid keeps the
  // line to once per walk.
  if (!f.moving && int(f.seg) == mascot.perchIndex) {
    mascot.atPerch = true;
    if (!mascot.perchSaid) {
      mascot.perchSaid = true;
      say(pick({"Schöne Aussicht!", "Hier oben ist's gemütlich.", "Ich häng hier kurz ab."}), 3000ms);
    }
  } else {
    mascot.atPerch = false;
  }
  // The position is stored before the move, so endWalk and the home hold read this frame's place.
  mascot.walk.pos = f.pos;
  placeWalker(f.pos.x, f.pos.y);
}

// ---- painting

namespace {

void danceToMusic(petFX& fx, int& pose, int tick) { figureCalls().dance(fx, pose, tick); }

// The frame's inputs: the configuration's few fields under one lock, the sessions only where the
// figure shows them, and the stateful animations only where they show.
walkerIn walkerFrameIn() {
  walkerIn in;
  in.now = steadyNow();
  in.unit = walkU;
  bool animTired = false, animTools = false, animFeelings = false;
  withCfg([&](const Config& c) {
    in.petMode = c.petMode;
    in.offline = c.offline;
    animTired = c.animTired;
    animTools = c.animTools;
    animFeelings = c.animFeelings;
  });
  const petHooks& pet = petCalls();
  bool idle = walkerIdle(mascot, in.petMode);
  in.trick = idle && in.now < mascot.trickUntil;
  if (walkerShows(mascot, in.petMode, in.trick) != walkerLook::kind::figure) return in;

  in.siteRomp = siteRomping();
  in.important = importantShowing();
  in.angry = walkAngry();
  in.throwRestUntil = thrown.restUntil;
  in.hopAt = mascot.hopAt;
  in.happyUntil = mascot.happyUntil;
  in.napping = in.now < mascot.napUntil;
  in.tick = panelState.tickCount;
  in.dance = danceToMusic;
  if (mascot.activity == mascotActivity::grabbed) {
    // still is set before grabAnim, so the grab animation starts from a still layer.
    in.grab.fx.still = true;
    pet.grabAnim(in.grab.fx, in.grab.pose, in.grab.frame);
  }
  bool home = mascot.activity == mascotActivity::home;
  // The session snapshot is taken only when something uses it: idle mood and feelings, the tool at
  // home, or the tired check.
  if (!idle && !home && !animTired) return in;
  Snapshot snap = sessionState.snapshot();
  wallTime wall = wallNow();
  in.tired = animTired && workedLong(snap.sessions, wall);
  if (home && animTools) in.tool = pet.toolFor(snap.sessions);
  if (idle) {
    in.mood = currentMoodAt(snap.sessions, snap.pending.size(), wall);
    pet.idleFx(in.idleLayer, in.mood);
    pet.reactionFx(in.idleLayer);
    emoteFx(in.idleLayer);
    pet.spinFx(in.idleLayer);
    in.feelings = emotionFactsAt(animFeelings, snap.sessions, snap.pending, in.tired, wall);
  }
  return in;
}

const std::vector<std::string> nightcapRows{"...........WW..", "..........BWW..", "........BBB....",
                                            "......BBBBB....", "....BBBBBBB....", "..LLLLLLLLLLL.."};
const std::map<char, COLORREF> nightcapColors{{'B', 0xC85A46}, {'L', 0xFAEBEB}, {'W', 0xFFFAFA}};
const std::vector<std::string> ballRows{".RRR.", "RWRRR", "RRRRR", "RRRYR", ".RRR."};

}  // namespace

void paintWalker(HDC dc, const walkerLook& look, int u) {
  // The whole client area is first filled with the colour key, so everything left unpainted shows
  // through.
  fillRect(dc, RECT{0, 0, mascot.walkerW, mascot.walkerH}, colorKey);
  const petHooks& pet = petCalls();
  // A trick replaces the figure entirely.
  if (look.what == walkerLook::kind::trick) {
    pet.drawTrick(dc, 4 * u, 8 * u, u);
    return;
  }
  if (look.what != walkerLook::kind::figure) return;

  dressing d;
  d.walking = look.walking;
  d.left = look.faceLeft;
  d.accessory = look.tool;
  // One pointer in the closure: std::function keeps it without allocating, per frame.
  struct extras {
    HDC dc;
    const walkerLook& look;
    int u;
  } x{dc, look, u};
  d.overOutfit = [xp = &x](POINT body) {
    auto [dc, look, u] = *xp;
    const figureHooks& figure = figureCalls();
    figure.carry(dc, body, u);
    figure.notes(dc, body.x + 15 * u, body.y + 3 * u, std::max(1, u / 2));
    if (look.nightcap) {
      sprite(dc, body.x, body.y, u, 0, -5, nightcapRows, nightcapColors);
      petCalls().zzz(dc, body.x + 14 * u, body.y + 2 * u, u / 2 + 1);
    }
    petCalls().faceExtras(dc, body, u, look.tired, look.tool);
  };
  // drawDressed returns the body origin that every overlay below is placed from.
  POINT body = drawDressed(dc, 4 * u, 8 * u, u, look.pose, look.frame, look.fx, d);
  pet.binHat(dc, body, u);
  if (look.napZzz) pet.zzz(dc, body.x + 14 * u, body.y + 2 * u, u / 2 + 1);
  pet.coinPops(dc, body.x + 7 * u, body.y - 2 * u, u);
  if (look.ball) sprite(dc, body.x, body.y, u / 2 + 1, 18, 16, ballRows, ballColors);

  // Both bubbles draw at the same spot with half a unit, at least 1; the mood bubble paints over
  // the outing bubble.
  int eu = std::max(1, u / 2);
  for (const walkerLook::bubble* b : {&look.outing, &look.mood})
    if (!b->name.empty()) drawEmotion(dc, body.x + 12 * u, body.y + u, eu, b->name, b->tick);
  if (look.dizzy)
    for (const pxPoint& p : look.stars) {
      int x = body.x + p.x, y = body.y + p.y;
      fillRect(dc, RECT{x, y, x + u, y + u}, 0x5ADCFA);
    }
}

void renderWalker(HDC dc) { paintWalker(dc, walkerLookAt(mascot, walkerFrameIn()), walkU); }
