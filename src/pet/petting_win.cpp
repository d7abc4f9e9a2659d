// Poking, stroking and dancing with the panel mascot: hearts, lines, sounds and the pose.
#include <windowsx.h>

#include <cmath>

#include "base/clock.h"
#include "base/config.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/play.h"
#include "kit/windows.h"
#include "mascot/feelings.h"
#include "mascot/physwalk_win.h"
#include "mascot/pixeled.h"
#include "kit/paint.h"
#include "kit/panel.h"
#include "pet/flavour.h"
#include "pet/gesturecalls.h"
#include "pet/interact.h"
#include "pet/needs.h"
#include "pet/petbubble.h"
#include "pet/petting.h"
#include "pet/stats.h"

using namespace std::chrono_literals;

namespace {

std::vector<heart> hearts;

const std::vector<std::string> pokeBusyLines{"Psst, ich arbeite gerade!", "Gleich fertig … vielleicht.",
                                             "Nicht ablenken!", "Bin am Coden!"};
const std::vector<std::string> pokeLines{"Hihi!", "Boop!", "Hey, das kitzelt!", "Huch!", "Noch mal!",
                                         "Ich bin wach, ich bin wach!", "Hallöchen!"};
const std::vector<std::string> petLines{"Schnurr …", "Mehr davon!", "Das ist schön!", "Hach …", "Du bist lieb!"};
const std::vector<std::string> danceLines{"Juhu!", "Party!", "Tanzpause!", "Wuhuu!"};

}  // namespace

void spawnHearts(int n) {
  pxRect m{int32_t(mascotRect.left), int32_t(mascotRect.top), int32_t(mascotRect.right), int32_t(mascotRect.bottom)};
  addHearts(hearts, n, m, sc(4), steadyNow(), sharedWalkRand());
  kickAnim();
}

bool heartsAlive() { return !hearts.empty(); }

void clearHearts() { hearts.clear(); }

void drawHearts(HDC dc) {
  petClock::time_point now = steadyNow();
  ageHearts(hearts, now);
  int s = sc(2), rise = sc(45);
  // Kept between frames: its blocks reach the DC in one copy and its list is not allocated anew.
  static blockBatch bb;
  for (const heart& h : hearts) {
    double a = std::chrono::duration<double>(now - h.born).count();
    if (a < 0) continue;
    pxPoint at = heartAt(h, a, rise);
    COLORREF c = blend(0x9678FF, colBg, 1 - a / 1.6);
    // one block per run of squares
    for (int r = 0; r < 4; r++) {
      const char* row = heartRows[r];
      for (int col = 0; row[col];) {
        if (row[col] != '#') {
          col++;
          continue;
        }
        int end = col;
        while (row[end] == '#') end++;
        bb.add(at.x + s * col, at.y + s * r, at.x + s * end, at.y + s * (r + 1), c);
        col = end;
      }
    }
  }
  bb.flush(dc);
}

void poke(bool busy) {
  petClock::time_point now = steadyNow();
  mascot.lastPetted = now;
  windowCalls().tourPetted();
  gestureCalls().poked();
  playSoundOpt("poke", false);
  mascot.hopAt = now;
  say(pickLine(busy ? pokeBusyLines : pokeLines), 2500ms);
  spawnHearts(1);
}

void pet() {
  petClock::time_point now = steadyNow();
  mascot.lastPetted = now;
  windowCalls().tourPetted();
  gestureCalls().stroked();
  setEmotion("heart", 1500ms);
  mascot.happyUntil = now + 1500ms;
  if (longerAgo(mascot.lastPetHeart, now, 280ms)) {
    if (longerAgo(mascot.lastPetHeart, now, 900ms)) playSoundOpt("pet", false);
    spawnHearts(1);
    mascot.lastPetHeart = now;
  }
  // Counted once per spoken line, so a long stroke is not a hundred pets.
  if (now >= speech.until) {
    say(pickLine(petLines), 2000ms);
    bumpStat([](Config& c) {
      c.pets++;
      c.statPets++;
      c.weekPets++;
    });
    playCount("pet");
    needsFun(2);
  }
}

void dance() {
  setEmotion("music", 2200ms);
  bumpStat([](Config& c) { c.dances++; });
  playCount("dance");
  needsFun(6);
  petClock::time_point now = steadyNow();
  mascot.danceUntil = mascot.happyUntil = now + 2200ms;
  say(pickLine(danceLines), 2200ms);
  spawnHearts(4);
}

petFX mascotFx() {
  poseIn in;
  in.now = steadyNow();
  in.unixMs = steadyMs(in.now);
  in.hopAt = mascot.hopAt;
  in.danceUntil = mascot.danceUntil;
  in.happyUntil = mascot.happyUntil;
  in.chewUntil = mascot.chewUntil;
  in.scale = dpiScale;
  in.eyesFollow = withCfg([](const Config& c) { return c.animEyes && !c.powerSave; });
  // Where the cursor was when the message being handled (the tick, a frame) came: no call to
  // the system at all, where asking for the cursor costs a round trip to the X server under Wine
  // on every drawing of the panel mascot.
  if (in.eyesFollow) {
    DWORD at = GetMessagePos();
    POINT cur{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    in.cursorDx = cur.x - (panelState.x + (mascotRect.left + mascotRect.right) / 2);
    in.cursorDy = cur.y - (panelState.y + (mascotRect.top + mascotRect.bottom) / 2);
  }
  poseOut o = mascotPose(in);
  petFX fx;
  fx.dx = o.dx;
  fx.dy = o.dy;
  fx.lookX = o.lookX;
  fx.lookY = o.lookY;
  fx.happy = o.happy;
  fx.eyesShut = o.eyesShut;
  fx.mouthOpen = o.mouthOpen;
  spinFx(fx);
  return fx;
}
