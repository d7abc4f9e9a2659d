#include "mascot/planes.h"

#include "app/config.h"
#include "app/i18n.h"
#include "app/msgwin.h"
#include "app/tables.h"
#include "game/items.h"
#include "game/wardrobe.h"
#include "mascot/fx.h"
#include "mascot/mascot.h"
#include "overlay/style.h"
#include "pet/fun.h"
#include "pet/petbubble.h"
#include "team/courier.h"
#include "team/team.h"
#include "web/update.h"

using namespace std::chrono_literals;

planeFlight flight;

namespace {

planeQueue planes;  // guarded by teamMu

}  // namespace

void queuePlane(const planeJob& job) {
  {
    std::lock_guard lk(teamMu);
    queuePlaneJob(planes, job, [](const std::string& id, const std::string& from) { addInbox(id, from); });
  }
  postEvent(msgPlaneQueued);
}

bool planeActive() { return planeBusy(flight); }

void startNextPlane() {
  bool started;
  {
    std::lock_guard lk(teamMu);
    started = startPlaneFlight(flight, planes, walkClock::now(), randBelow(2) == 1);
  }
  if (!started) return;
  showFX();
  playSoundOpt("throw", false);
  updToast(flight.cur.from + " " + L("schickt dir ein Päckchen per Luftpost!"), 0xAA96FF);
  say("Da kommt ein Flugzeug!", 3000ms);
}

void updatePlane(walkClock::time_point now, const planeArea& a) {
  for (planeEvent e : updatePlaneFlight(flight, now, a)) {
    if (e == planeEvent::dropped) say("Achtung, Päckchen!", 2000ms);
    if (e == planeEvent::landed) {
      playSoundOpt("land", false);
      // the parcel went into the inbox when it arrived
      if (flight.cur.firework) launchFireworks();
    }
  }
  if (!planeBusy(flight)) startNextPlane();
}

void drawPlane(HDC dc, const pixView& v, walkClock::time_point now, const planeArea& a) {
  if (!flight.flying) return;
  realPoint p = planePos(flight, now, a);
  int x = int(p.x), y = int(p.y), u = a.S(4);
  painter pt;
  pt.dc = dc;
  pt.draw = true;
  pt.width = a.w;
  std::string banner = std::string(L("Post von")) + " " + flight.cur.from;
  int c = pt.measureW(banner, fontSmall), f = a.S(16);
  int L0 = flight.fromRight ? x + 24 * u + a.S(30) : x - a.S(30) - c - f;
  int R0 = L0 + c + f;
  int h = y + 4 * u, e = (a.S(8) + lineSmall) / 2;
  int ropeL = flight.fromRight ? x + 24 * u : R0, ropeR = flight.fromRight ? L0 : x;
  v.rect(ropeL, h, ropeR, h + a.S(2), 0x646E78);
  HBRUSH fill = CreateSolidBrush(0xE1F8FF);
  HPEN pen = CreatePen(PS_SOLID, a.S(2), 0x505AC8);
  HGDIOBJ ob = SelectObject(dc, fill), op = SelectObject(dc, pen);
  RoundRect(dc, L0, h - e, R0, h + e, a.S(4), a.S(4));
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(fill);
  DeleteObject(pen);
  pt.text(banner, fontSmall, 0x283250, L0 + a.S(8), h + a.S(4) - e, c);
  int t = a.S(2);
  int mx = flight.fromRight ? x + 24 * u - 9 * u - 15 * t : x + 9 * u;
  int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  petFX still;
  still.still = true;
  dressing d;
  d.look = &flight.cur.look;
  drawDressed(dc, mx, y + 3 * u + a.S(8) - 12 * t, t, poseHappy, int(ms / 140), still, d);
  GdiFlush();
  drawPlanePx(flight, now, a, v);
}

void drawParcel(const pixView& v, const planeArea& a) { drawParcelPx(flight, a, v); }
