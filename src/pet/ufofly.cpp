/*
 * Shows the flying saucer during the UFO adventure's fly-around phase. updateUFOFly runs each
 * frame and hides the saucer outside phase 3. On the first phase-3 frame it greets, starts the
 * flight clock and takes the direction from the side the adventure came from. Every frame then
 * maps the clock's offset to an x across the whole desktop and a wavy y near the top of the
 * monitor under the saucer, then moves and repaints the popup. ufoSay and ufoRadioLine set the
 * shared speech text and its end time, which drive both the timing of new lines and the bubble in
 * paintFlyingUFO.
 */
#include "pet/ufofly.h"

#include <cmath>

#include "base/clock.h"
#include "base/config.h"
#include "win/tables.h"
#include "base/text.h"
#include "win/win32.h"
#include "mascot/worldmon.h"
#include "mascot/itemdraw.h"
#include "mascot/ladder.h"
#include "mascot/mascot.h"
#include "mascot/popup.h"
#include "mascot/walker.h"
#include "kit/paint.h"
#include "pet/toyrules.h"

using namespace std::chrono_literals;

HWND ufoWnd = nullptr;

const std::vector<std::string> ufoLines = {
    "Hier oben ist alles so leise …",
    "Die Aliens haben Kekse! Zehn Stück!",
    "Ich sehe deinen Schreibtisch von hier!",
    "Wir fliegen gerade am Mond vorbei!",
    "Die Aliens wollen wissen, was Claude ist.",
    "Bin gleich wieder da, versprochen!",
    "Wuiii, schneller!",
    "Ich darf das UFO kurz steuern!",
    "Huhu! Ich bin hier oben!",
};

namespace {
// Set once in createUFOWindow; paintFlyingUFO and updateUFOFly centre and place the saucer by
// them.
int ufoW = 0, ufoH = 0;
// False makes the next phase-3 frame the start of a new flight: greeting, clock start and
// direction.
bool ufoShown = false;
ufoFlightClock flight;
// ufoNextLine is the earliest time for the next random line; ufoSpeechUntil ends the current one.
steadyTime ufoNextLine{}, ufoSpeechUntil{};
// ufoDir is +1 or -1 for the whole flight; ufoFacing comes back from ufoFlyX, and a negative value
// mirrors the saucer rows.
double ufoDir = 1, ufoFacing = 1;
std::string ufoSpeech;

// Each row is 15 characters wide, which is why the painter centres 15 units; letters pick colours
// from the list in paintFlyingUFO.
const std::vector<std::string> saucerRows = {"....N.....N....", ".....GGGGG.....", "....GNeNeNG....",
                                             "..SSSSSSSSSSS..", ".SyScSyScSySyS.", "..SSSSSSSSSSS..",
                                             "....S.....S...."};

// Speech counts only while text is set and its end time lies ahead.
bool speaking(steadyTime now) { return !ufoSpeech.empty() && now < ufoSpeechUntil; }
}  // namespace

bool ufoFlyShown() { return ufoShown; }
bool ufoSpeaking() { return speaking(steadyNow()); }
std::string ufoSpeechText() { return ufoSpeech; }

void createUFOWindow() {
  ufoW = sc(380);
  // The saucer's top sits 8 units above the bottom, so sc(64) above it is left for the bubble.
  ufoH = sc(64) + 8 * sc(4);
  popupKind kind;
  kind.cls = "OrviskUFO";
  kind.title = "UFO";
  kind.procName = "ufoWndProc";
  kind.layer = popupLayer::front;
  kind.paint = paintFlyingUFO;
  ufoWnd = makePopup(kind, ufoW, ufoH);
}

void ufoSay(const std::string& text) {
  ufoSpeech = text;
  // A 20-character line stays 3 s + 20 × 70 ms = 4.4 s.
  ufoSpeechUntil = steadyNow() + 3s + 70ms * codePoints(text);
  if (ufoWnd) popupInvalidate(ufoWnd);
}

void ufoRadioLine(const std::string& line) {
  ufoSay(line);
  ufoNextLine = steadyNow() + 12s;
}

void updateUFOFly() {
  if (!ufoWnd) return;
  bool ufo = mascot.adventure == adventureKind::ufo;
  if (onUfoTrip(mascot)) {
    stopWalkForGrab();
    if (mascot.adventurePhase >= 2) popupHide(walkerWnd);
  }
  // Any other adventure or phase hides the saucer once and clears ufoShown, so re-entering phase 3
  // starts a fresh flight.
  if (!ufo || mascot.adventurePhase != 3) {
    if (ufoShown) {
      popupHide(ufoWnd);
      ufoShown = false;
    }
    return;
  }
  steadyTime now = steadyNow();
  std::vector<monRect> mons = worldMonitors();
  RECT b = worldBounds(mons);
  if (!ufoShown) {
    ufoNextLine = now + 4s;
    ufoSay(randBelow(2) ? "Huhu! Ich bin hier oben!" : "Wuiii, ein Raumschiff!");
  }
  // A random line waits until the last one has ended; the next wait is 9 s plus randBelow(7)
  // seconds.
  if (now > ufoNextLine && !speaking(now)) {
    ufoNextLine = now + std::chrono::seconds(9 + randBelow(7));
    ufoSay(ufoLines[size_t(randBelow(int64_t(ufoLines.size())))]);
  }
  // The greeting is set before the clock starts, so the first at() call already sees the saucer
  // speaking.
  if (!ufoShown) {
    flight.begin(now);
    ufoDir = mascot.adventureFromLeft ? 1 : -1;
  }
  double o = flight.at(now, speaking(now));
  int x = 0;
  ufoFlyX(o, b.left, b.right - b.left, ufoW, ufoDir, dpiScale, x, ufoFacing);
  // The monitor is found at the saucer's centre, sc(100) below the desktop top; y then follows
  // that monitor's work area.
  RECT w = monAt(mons, x + ufoW / 2, b.top + sc(100)).work;
  // On a work area from 0 to 1000, y centres near 120 and swings by at most sc(40) + sc(8) through
  // two sines of the offset.
  int y = int(w.top + 0.12 * (w.bottom - w.top) + sc(40) * std::sin(1.4 * o) + sc(8) * std::sin(3.1 * o));
  popupShow(ufoWnd, RECT{x, y, x + ufoW, y + ufoH});
  ufoShown = true;
  popupInvalidate(ufoWnd);
}

void paintFlyingUFO(HDC dc, const pixView& v) {
  v.fill(colorKey);
  const fur own = lookOf(getCfg()).colours;
  int u = sc(4);
  steadyTime now = steadyNow();
  // Flips every 200 ms, swapping the two light colours below.
  bool odd = (steadyMs(now) / 200) % 2 != 0;
  std::vector<std::pair<char, uint32_t>> colours = {
      {'N', own.body}, {'e', own.eye}, {'G', 0xF0DC96}, {'S', 0xBEAFAA},
      {'y', odd ? 0x96E678u : 0x5ADCFAu}, {'c', odd ? 0x5ADCFAu : 0x96E678u}};
  drawRows(v, (ufoW - 15 * u) / 2, ufoH - 8 * u, u, saucerRows, colours, ufoFacing < 0);
  // The bubble needs both speech and a device context for the text.
  if (!speaking(now) || !dc) return;
  painter p;
  p.dc = dc;
  p.draw = true;
  p.width = ufoW;
  std::string text = "📡 " + ufoSpeech;
  // The text width is capped so that, with sc(26) of padding, the bubble stays inside the window.
  int tw = std::min(p.measureW(text, fontBold), ufoW - sc(28));
  int bw = sc(26) + tw, bh = sc(16) + lineOf(fontBold);
  int left = (ufoW - bw) / 2, top = sc(2);
  roundRect(dc, left, top, left + bw, top + bh, sc(12), 0xFFFFFF, 0x466E1E, sc(3));
  GdiFlush();  // the tail goes over the drawn border
  v.rect(ufoW / 2 - sc(4), top + bh - sc(1), ufoW / 2 + sc(4), top + bh + sc(7), 0xFFFFFF);
  p.text(text, fontBold, 0x19280F, left + sc(13), sc(10), tw + sc(2));
}
