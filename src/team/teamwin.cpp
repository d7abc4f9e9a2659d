// The guest on this screen: its queue, its modes and physics, the mouse on it, and its window
// with the guest, its sign or parcel, name plate and speech. The rules live in visitrules.cpp;
// this file feeds them the desktop and the clock.
#include "team/teamwin.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "base/config.h"
#include "base/i18n.h"
#include "base/random.h"
#include "base/text.h"
#include "play/achieve.h"
#include "bridge/toast.h"
#include "game/away.h"
#include "play/play.h"
#include "mascot/wardrobe.h"
#include "mascot/feelings.h"
#include "mascot/fxwin.h"
#include "mascot/popup.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/worldmon.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "team/courier.h"
#include "team/teamcmd.h"
#include "team/teamthrow.h"
#include "web/update.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/win32.h"

using namespace std::chrono_literals;

// The one guest on screen and its window; GUI-thread state. Waiting visits stay in visitQueue
// until startNextVisit moves the front one here.
visitRecord visitState;

namespace {
constexpr uint32_t colTeam = 0xAA96FF;

// At most three entries. teamMu guards it because queueVisit runs on the team loop's thread while
// the GUI thread takes visits out.
std::deque<visit> visitQueue;  // guarded by teamMu

// visitModeSince restarts with each setVisitMode, and the rest timer counts from it. visitLastTick
// is the previous frame, so updateVisit can derive its step length.
steadyTime visitModeSince{}, visitLastTick{};
// visitThrownHere means the user threw this guest here, and only then may it fly on over an edge.
// visitPressed is a button held down but not yet dragged. visitPassedOn tells endVisit that the
// owner already got "moved" instead of "left".
bool visitThrownHere = false, visitPressed = false, visitPassedOn = false;
POINT visitPressPos{};
// Cursor positions recorded while the guest is held; guestRelease turns them into the throw's
// speed.
sampleRing visitSamples;

// Four pixels at 100 % scale; at dpiScale 1.5 it is 6.
int unit() { return int(std::lround(4 * dpiScale)); }

// A note is at most this long when its sender packs it; a longer one from a peer is cut, so the
// sign's wrapping and the guest's rest stay bounded.
constexpr size_t kSignNoteMax = 300;

bool onVisitMouse(HWND w, UINT m, WPARAM, LPARAM, LRESULT& r);
}  // namespace

// A visit without a sign gives "" and never reads parcel details. Otherwise the note is cut to 300
// code points before it is made plain and trimmed.
std::string signNote(const visit& v) {
  if (v.signID.empty()) return "";
  // A mate's text: plain, so it can neither break lines nor steer the drawing.
  return trimSpace(plainText(firstCodePoints(getAttMeta(v.signID).first, kSignNoteMax)));
}

// The parcel is held before the queue is checked. A dropped fourth visit therefore releases that
// hold and then refuses the parcel with a reason, rather than leaving it pending.
void queueVisit(visit v) {
  // Its parcel is on its way until the guest hands it over.
  if (!v.attID.empty()) holdForParcel(v.attID, kGuestWait);
  bool queued = false;
  {
    std::lock_guard lk(teamMu);
    // Full at three: newer visits are dropped, not older ones.
    if (visitQueue.size() < 3) {
      visitQueue.push_back(std::move(v));
      queued = true;
    }
  }
  // A guest that cannot come takes its parcel with it: not without a word.
  if (queued) return postEvent(msgVisitQueued);
  if (v.attID.empty()) return;
  releaseParcel(v.attID);
  refuseParcel(v.attID, v.name, v.ownerID, "drei Besuche warten schon");
}

// Returns a copy so the caller can walk it without holding teamMu.
std::deque<visit> visitQueueCopy() {
  std::lock_guard lk(teamMu);
  return visitQueue;
}

bool guestVisiting() { return visitState.guest.has_value(); }

// The work area kept for the overlay window's monitor, turned from a Win32 RECT into pxRect.
pxRect visitArea() {
  RECT r = keptWorkAreaOf(overlayHwnd);
  return pxRect{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
}

double visitFloor() { return visitFloorIn(visitArea(), visitState.size.h, dpiScale); }

// Made once, at a 10×10 size; placeVisit resizes it to visitState.size each frame. paintVisit and
// onVisitMouse are its paint and mouse hooks.
void createVisitWindow() {
  popupKind kind;
  kind.cls = "OrviskVisit";
  kind.title = "Orvisk Besuch";
  kind.procName = "visitWndProc";
  kind.layer = popupLayer::front;
  kind.paint = paintVisit;
  kind.msg = onVisitMouse;
  visitState.wnd = makePopup(kind, 10, 10);
}

// Entering "rest" hands over fireworks and parcel. So a guest delivers the moment it lands or
// finishes walking in, not when it leaves.
void setVisitMode(const std::string& mode) {
  visitState.mode = mode;
  visitModeSince = steadyNow();
  if (mode == "rest") deliverVisitAttachment();
}

// The float position is truncated toward zero to get the window's pixel origin.
void placeVisit() {
  if (!visitState.wnd) return;
  int x = int(std::trunc(visitState.move.x)), y = int(std::trunc(visitState.move.y));
  popupShow(visitState.wnd, RECT{x, y, x + visitState.size.w, y + visitState.size.h});
  popupRepaint(visitState.wnd);  // only what changed: the guest moves every frame
}

void startNextVisit() {
  if (visitState.guest || !visitState.wnd) return;
  {
    std::lock_guard lk(teamMu);
    if (visitQueue.empty()) return;
    visitState.guest = std::move(visitQueue.front());
    mascot.guestVisit = true;
    visitQueue.pop_front();
  }
  const visit& v = *visitState.guest;
  awayVisit(v.name);
  playCount("visit");
  // A guest with a sign gets a taller box. paintVisit lays out its body with the same extra
  // height.
  visitState.size = visitBoxFor(dpiScale, lineSmall, !v.signID.empty());
  // Per-guest flags are reset so a previous guest's throw or pass-on does not carry over.
  visitThrownHere = false;
  visitPassedOn = false;
  steadyTime now = steadyNow();
  // The first updateVisit then sees a step of about zero instead of the time since the last guest.
  visitLastTick = now;
  std::optional<trajIn> traj;
  if (v.traj) traj = *v.traj;
  // A thrown guest enters flying on the side it came from; a walking guest enters on a
  // coin-flipped side.
  guestEntry e = visitEntry(visitArea(), visitState.size, dpiScale, v.thrown, v.fromLeft, traj, randBelow(2) == 0);
  visitState.move = e.m;
  setVisitMode(e.mode);
  playSoundOpt(v.thrown ? "throw" : "visit", false);
  visitState.speechUntil = now + 4s;
  placeVisit();

  updToast(v.text, colTeam);
  waveFor(2500ms);
  // One of three greetings, at random.
  switch (randBelow(3)) {
    case 0: say(L("Oh, Besuch!"), 3s); break;
    case 1: say("Huhu " + v.name + "!", 3s); break;
    default: say("Hallo " + v.name + "!", 3s); break;
  }
  kickAnim();
}

// Fireworks and parcel are each cleared once handed over. Calls from rest and again from endVisit
// therefore deliver only once.
void deliverVisitAttachment() {
  if (!visitState.guest) return;
  if (visitState.guest->firework) {
    visitState.guest->firework = false;
    launchFireworks();
  }
  if (!visitState.guest->attID.empty()) {
    addInbox(visitState.guest->attID, visitState.guest->name, visitState.guest->ownerID);
    say(L("Oh, da ist Post für dich!"), 3s);
    visitState.guest->attID.clear();
  }
}

// Anything still carried is delivered before the guest goes. A guest thrown on has already had its
// parcel and fireworks cleared, so they travel instead. The owner hears "left" only when it was
// not passed on and the visit has an owner; a friend's visit has none.
void endVisit() {
  if (!visitState.guest) return;
  deliverVisitAttachment();
  if (!visitPassedOn && !visitState.guest->ownerID.empty()) sendPetCmd(visitState.guest->ownerID, "left", "");
  visitPassedOn = false;
  visitState.stayUntil = visitState.ownerCmdUntil = visitState.danceUntil = {};
  visitState.hopAt.reset();
  visitState.guest.reset();
  mascot.guestVisit = false;
  visitState.mode.clear();
  visitPressed = false;
  if (GetCapture() == visitState.wnd) ReleaseCapture();
  if (visitState.wnd) popupHide(visitState.wnd);
  startNextVisit();
}

// Builds "dir|owner", then optional "|f:" parcel id, "|x:fw" and the trajectory part, in the form
// parseThrowText reads. Thrown off the left edge, it is sent as "left". The receiver then enters
// it from its right side.
bool throwGuestOnTraj(bool leftSide, const std::string& traj) {
  std::optional<teamMember> target = pickThrowTarget();
  if (!target || !visitState.guest) return false;
  visit& v = *visitState.guest;
  std::string text = std::string(leftSide ? "left" : "right") + "|" + v.ownerID;
  if (!v.attID.empty()) {
    text += "|f:" + v.attID;
    // This screen's hold on the parcel ends here; the receiver takes it over.
    releaseParcel(v.attID);  // the next mate's now
    v.attID.clear();
  }
  if (v.firework) {
    text += "|x:fw";
    v.firework = false;
  }
  text += traj;
  teamQueueEventTo("throw", text, "", target->id);
  // No "moved" note goes out when the target is the owner: to the owner the throw itself is the
  // mascot's return.
  if (!v.ownerID.empty() && v.ownerID != target->id) sendPetCmd(v.ownerID, "moved", target->id + "|" + target->name);
  visitPassedOn = true;
  updToast(v.name + " " + L("fliegt weiter zu") + " " + target->name + "!", colTeam);
  playSoundOpt("throw", false);
  unlockAch("teamthrow");
  endVisit();
  return true;
}

// dt is clamped to 0–50 ms, so after a 300 ms stall the guest moves only as far as it would in 50
// ms, instead of jumping.
void updateVisit() {
  if (!visitState.guest) return;
  steadyTime now = steadyNow();
  double dt = std::clamp(std::chrono::duration<double>(now - visitLastTick).count(), 0.0, 0.05);
  visitLastTick = now;
  pxRect wa = visitArea();
  double s = dpiScale;
  guestMotion& m = visitState.move;
  // The guest hangs centred under the cursor, raised by 34·s plus six units, and each position is
  // sampled for the later throw speed.
  if (visitState.mode == "held") {
    POINT c{};
    GetCursorPos(&c);
    m.x = c.x - visitState.size.w * 0.5;
    m.y = c.y - (std::lround(34 * s) + 6 * unit());
    visitSamples.add(m.x, m.y, now);
  } else if (visitState.mode == "rest") {
    m.y = visitFloor();
    // The guest leaves only after its rest time, measured from entering rest, and after any stay
    // command has run out. It heads for the screen edge on its own side of the middle.
    if (now - visitModeSince > restTime(signNote(*visitState.guest)) && now >= visitState.stayUntil) {
      m.targetX = leaveTargetX(wa, m.x, visitState.size.w);
      setVisitMode("leave");
    }
  } else if (visitState.mode == "walk" || visitState.mode == "leave") {
    // Reaching the leave target ends the visit. The return skips placeVisit, which would show the
    // window endVisit just hid.
    if (walkStep(m, visitFloor(), s, dt)) {
      if (visitState.mode == "leave") {
        endVisit();
        return;
      }
      setVisitMode("rest");
      visitState.speechUntil = now + 3s;
    }
  } else if (visitState.mode == "flying") {
    guestFly(m, s, dt);
    // Only a guest thrown on this screen can pass on. If no mate is online, it keeps flying and
    // bounces off the edge instead.
    if (visitThrownHere) {
      if (std::optional<bool> left = guestPassOn(m, wa, visitState.size.w, s)) {
        // The trajectory is sent for the box's vertical centre.
        std::string traj = trajTextIn(wa, m.y + visitState.size.h * 0.5, m.vx, m.vy);
        if (throwGuestOnTraj(*left, traj)) return;
      }
    }
    // True once the guest has settled on the floor.
    if (guestCollide(m, wa, visitState.size, s, dt)) {
      setVisitMode("rest");
      visitState.speechUntil = now + 3s;
      playSoundOpt("land", false);
    }
  }
  placeVisit();
}

namespace {

// Handles only move, press and release, returning true with r = 0 for them, and false for other
// messages. Losing capture to another window drops a pending press and turns a held guest into a
// release. A move beyond 8·dpiScale pixels from the press grabs the guest. A release with no drag
// is a poke: a short speech, a sound and a repaint.
bool onVisitMouse(HWND w, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
  // Another window took the mouse (a switch of windows): a press is forgotten, a held guest let go.
  if (msg == WM_CAPTURECHANGED && (HWND) lp != w) {
    visitPressed = false;
    if (visitState.mode == "held") msg = WM_LBUTTONUP;
  }
  if (msg != WM_MOUSEMOVE && msg != WM_LBUTTONDOWN && msg != WM_LBUTTONUP) return false;
  r = 0;
  if (!visitState.guest) return true;
  POINT c{};
  GetCursorPos(&c);
  steadyTime now = steadyNow();
  if (msg == WM_LBUTTONDOWN) {
    visitPressed = true;
    visitPressPos = c;
    SetCapture(w);
  } else if (msg == WM_MOUSEMOVE) {
    int slop = int(std::lround(8 * dpiScale));
    if (visitPressed && (std::abs(c.x - visitPressPos.x) > slop || std::abs(c.y - visitPressPos.y) > slop)) {
      visitPressed = false;
      visitSamples = sampleRing{};
      setVisitMode("held");
      visitState.speechUntil = {};
      kickAnim();
    }
  } else {
    if (visitPressed) {
      visitPressed = false;
      visitState.speechUntil = now + 2s;
      playSoundOpt("poke", false);
      popupInvalidate(w);
    } else if (visitState.mode == "held") {
      // The throw speed comes from the recent cursor samples, capped at 4000·s px/s.
      vel2 v = guestRelease(visitSamples, now, dpiScale);
      visitState.move.vx = v.x;
      visitState.move.vy = v.y;
      visitThrownHere = true;
      setVisitMode("flying");
      // The first flying frame then counts its time from the release, not from the last frame
      // before the grab.
      visitLastTick = now;
    }
    if (GetCapture() == w) ReleaseCapture();
  }
  return true;
}

}  // namespace

// The whole buffer is first filled with colorKey, even with no guest. The animation frame (ms /
// 140) and the waving arm follow the wall clock, and the pose follows the mode.
void paintVisit(HDC dc, const pixView& px) {
  px.fill(colorKey);
  if (!visitState.guest || !dc) return;
  const visit& v = *visitState.guest;
  double s = dpiScale;
  int u = unit(), W = px.w;
  steadyTime now = steadyNow();
  int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(wallNow().time_since_epoch()).count();
  std::string note = signNote(v);
  petFX fx;
  fx.still = true;
  int pose = poseWalk;
  if (visitState.mode == "held" || visitState.mode == "flying") {
    pose = poseJump;
    fx.mouthOpen = true;
  } else if (visitState.mode == "rest") {
    pose = poseHappy;
    // The arm waves only when there is no note, since holding the sign needs both paws.
    if (note.empty()) fx.arm = waveArm(ms);  // the sign takes both paws
  } else if (visitState.mode == "walk" || visitState.mode == "leave") {
    fx.lookX = visitState.move.x > visitState.move.targetX ? -1 : 1;
  }
  // A dance or hop lifts the body by a negative offset and forces the happy pose.
  int off = guestDanceOffset(u);
  if (off != 0) {
    fx.dy += off;
    pose = poseHappy;
  }
  // The same extra height visitBoxFor adds for a sign, so the body starts below the sign.
  int sign = v.signID.empty() ? 0 : 3 * lineSmall + int(std::lround(26 * s));
  int bodyTop = 5 * u + int(std::lround(34 * s)) + sign;
  dressing d;
  d.look = &v.look;
  d.walking = visitState.mode == "walk" || visitState.mode == "leave";
  d.left = fx.lookX < 0;
  // A parcel without a note (or whose details never came) is carried, over the outfit.
  if (!v.attID.empty() && note.empty()) d.overOutfit = [dc, u](POINT b) { drawCarry(dc, b.x, b.y, u, true, false); };
  POINT body = drawDressed(dc, (W - 15 * u) / 2, bodyTop, u, pose, int(ms / 140), fx, d);

  painter p;
  p.dc = dc;
  p.draw = true;
  p.width = W;
  SetBkMode(dc, TRANSPARENT);
  if (!note.empty()) drawNoteSign(dc, p, W, int(std::lround(4 * s)), body.x, body.y, u, note);
  // The plate is as wide as the name plus 14·s padding, capped at the window width, and centred.
  int O = p.measureW(v.name, fontSmall) + int(std::lround(14 * s));
  O = std::min(O, W);
  int plateTop = bodyTop + 12 * u + int(std::lround(3 * s)), left = (W - O) / 2;
  roundRect(dc, left, plateTop, (W + O) / 2, plateTop + lineSmall + int(std::lround(4 * s)), int(std::lround(10 * s)),
            0x202228, noColor, 0);
  p.text(v.name, fontSmall, 0xE6F0FF, left + int(std::lround(7 * s)), plateTop + int(std::lround(2 * s)),
         O - int(std::lround(14 * s)));

  // The speech bubble is shown only without a sign: while resting, or until speechUntil.
  if (note.empty() && !v.text.empty() && (visitState.mode == "rest" || now < visitState.speechUntil)) {
    int X = std::min(W, p.measureW(v.text, fontSmall) + int(std::lround(20 * s)));
    int bl = (W - X) / 2, top = int(std::lround(2 * s));
    roundRect(dc, bl, top, (W + X) / 2, top + lineSmall + int(std::lround(10 * s)), int(std::lround(12 * s)), 0xF5FAFF,
              noColor, 0);
    p.text(v.text, fontSmall, 0x1C1E28, bl + int(std::lround(10 * s)), int(std::lround(7 * s)),
           X - int(std::lround(20 * s)));
  }
}
