// The lucky wheel of the today page: its fields, the pixel wheel, the spin that turns until the
// service answers and then eases onto the won field, and the odds card. The motion follows the
// clock and is advanced by the settings window's animation tick, never by drawing. GUI thread only.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "hub/hubstate.h"
#include "kit/widgets.h"

struct Config;

struct wheelRecord {
  int state = 0;          // 0 idle, 1 spinning (the request is out), 2 landing, 3 landed
  double angle = 0;       // radians the wheel has turned
  bool showOdds = false;  // the odds card is open
};
extern wheelRecord luckyWheel;

std::vector<catWheelField> wheelFields();
std::string wheelLabel(const catWheelField& f);
std::string wheelFieldText(const catWheelField& f);
// "12.5 %", "10 %".
std::string wheelPct(double pct);

void drawWheel(HDC dc, int cx, int cy, int r);
void hubWheelBox(pagePainter& p, int l, int t, int r, int b, const Config& c);
// The wheel box and the chest box side by side or stacked, and the odds card when open.
void hubWheelChest(pagePainter& p, const Config& c);

// Advances the motion by the clock; a landing that ends while the hub is not on screen keeps its
// win for the next step that finds it there.
void wheelUpdate();
void spinWheel();
bool wheelBusy();
// What the service's reply and failure do (funOp's handlers).
void wheelReply(const std::string& body);
void wheelFailed(const std::string& message);
// The forward turn that puts the middle of field idx of n under the pointer from angle.
double wheelLandDistance(int idx, int n, double angle);
// The win line the landing shows; empty until a landing ended.
std::string wheelPrizeText();
// Back to a still wheel at angle 0 (tests).
void resetWheel();
