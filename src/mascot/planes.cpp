#include "mascot/planes.h"

#include "app/config.h"
#include "app/i18n.h"
#include "app/msgwin.h"
#include "app/tables.h"
#include "game/items.h"
#include "game/wardrobe.h"
#include "mascot/framebuf.h"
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

namespace {

// What a flight shows the same way in every frame, made once per flight: the banner's text and
// width, and the sender's mascot on board in its own look.
struct flightLook {
  walkClock::time_point start{};
  std::string from;
  std::string banner;
  int textW = 0;
  frameBuf rider;
};
flightLook riderLook;

// The banner's brush and pen, kept for the pen width.
HBRUSH bannerFill = nullptr;
HPEN bannerPen = nullptr;
int bannerPenW = -1;

void prepareFlight(const planeArea& a) {
  if (riderLook.start == flight.start && riderLook.from == flight.cur.from && riderLook.rider.dc) return;
  riderLook.start = flight.start;
  riderLook.from = flight.cur.from;
  riderLook.banner = std::string(L("Post von")) + " " + flight.cur.from;
  int t = a.S(2);
  if (!riderLook.rider.ensure(nullptr, 15 * t, 12 * t)) return;
  painter pt;
  pt.dc = riderLook.rider.dc;
  riderLook.textW = pt.measureW(riderLook.banner, fontSmall);
  SelectObject(pt.dc, GetStockObject(DEFAULT_GUI_FONT));
  pixView rv = riderLook.rider.view();
  rv.fill(colorKey);
  petFX still;
  still.still = true;
  // The sender in its own look; the own look stays as it was.
  dressing d;
  d.look = &flight.cur.look;
  drawDressed(riderLook.rider.dc, 0, 0, t, poseHappy, 0, still, d);
  GdiFlush();
}

}  // namespace

pxRect drawPlane(HDC dc, const pixView& v, walkClock::time_point now, const planeArea& a) {
  if (!flight.flying) return {};
  prepareFlight(a);
  realPoint p = planePos(flight, now, a);
  int x = int(p.x), y = int(p.y), u = a.S(4);
  int c = riderLook.textW, f = a.S(16);
  int L0 = flight.fromRight ? x + 24 * u + a.S(30) : x - a.S(30) - c - f;
  int R0 = L0 + c + f;
  int h = y + 4 * u, e = (a.S(8) + lineSmall) / 2;
  int ropeL = flight.fromRight ? x + 24 * u : R0, ropeR = flight.fromRight ? L0 : x;
  int t = a.S(2);
  int mx = flight.fromRight ? x + 24 * u - 9 * u - 15 * t : x + 9 * u;
  int my = y + 3 * u + a.S(8) - 12 * t;
  // banner, rope, rider and plane with the parcel it carries
  int m = a.S(4);
  pxRect box{std::min(L0, x) - m, std::min(h - e, my) - m, std::max(R0, x + 24 * u) + m,
             std::max(h + e, y + 10 * u + a.S(2)) + m};
  if (!dc || !v.px) return box;  // measuring only
  v.rect(ropeL, h, ropeR, h + a.S(2), 0x646E78);
  if (bannerPenW != a.S(2)) {
    if (bannerPen) DeleteObject(bannerPen);
    bannerPenW = a.S(2);
    bannerPen = CreatePen(PS_SOLID, bannerPenW, 0x505AC8);
  }
  if (!bannerFill) bannerFill = CreateSolidBrush(0xE1F8FF);
  HGDIOBJ ob = SelectObject(dc, bannerFill), op = SelectObject(dc, bannerPen);
  RoundRect(dc, L0, h - e, R0, h + e, a.S(4), a.S(4));
  SelectObject(dc, ob);
  SelectObject(dc, op);
  painter pt;
  pt.dc = dc;
  pt.draw = true;
  pt.width = a.w;
  pt.text(riderLook.banner, fontSmall, 0x283250, L0 + a.S(8), h + a.S(4) - e, c);
  GdiFlush();
  const frameBuf& r = riderLook.rider;
  for (int i = 0; i < r.h; i++)
    for (int j = 0; j < r.w; j++) {
      uint32_t px = r.bits[size_t(i) * size_t(r.w) + size_t(j)];
      if (px != colorKey && mx + j >= 0 && mx + j < v.w && my + i >= 0 && my + i < v.h)
        v.px[size_t(my + i) * size_t(v.w) + size_t(mx + j)] = px;
    }
  drawPlanePx(flight, now, a, v);
  return box;
}

pxRect drawParcel(const pixView& v, const planeArea& a) {
  if (v.px) drawParcelPx(flight, a, v);
  return parcelBox(flight, a);
}
