#include "mascot/planes.h"

#include <mutex>

#include "base/clock.h"
#include "base/config.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "bridge/toast.h"
#include "mascot/wardrobe.h"
#include "mascot/framebuf.h"
#include "mascot/fxwin.h"
#include "mascot/mascot.h"
#include "mascot/speech.h"
#include "kit/paint.h"

using namespace std::chrono_literals;

planeFlight flight;

namespace {

std::mutex planesMu;  // any thread queues, the effects window takes
planeQueue planes;    // guarded by planesMu

}  // namespace

bool queuePlane(const planeJob& job) {
  bool queued;
  {
    std::lock_guard lk(planesMu);
    queued = queuePlaneJob(planes, job);
  }
  postEvent(msgPlaneQueued);
  return queued;
}

bool planeActive() { return planeBusy(flight); }

void startNextPlane() {
  bool started;
  {
    std::lock_guard lk(planesMu);
    started = startPlaneFlight(flight, planes, steadyNow(), randBelow(2) == 1);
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
      if (flight.cur.deliver) flight.cur.deliver(flight.cur);
      if (flight.cur.firework) launchFireworks();
    }
  }
  if (!planeBusy(flight)) startNextPlane();
}

namespace {

// What a flight shows the same way in every frame, made once per flight: the banner with its
// text, and the sender's mascot on board in its own look.
struct flightLook {
  walkClock::time_point start{};
  std::string from;
  int scale = 0;
  std::string banner;
  int textW = 0;
  frameBuf rider, board;
};
flightLook riderLook;

// The banner's size for a text that wide: the board's width and half its height.
int boardW(int textW, const planeArea& a) { return textW + a.S(16); }
int boardHalf(const planeArea& a) { return (a.S(8) + lineSmall) / 2; }

void prepareFlight(const planeArea& a) {
  if (riderLook.start == flight.start && riderLook.from == flight.cur.from && riderLook.scale == a.S(16) &&
      riderLook.rider.dc && riderLook.board.dc)
    return;
  riderLook.start = flight.start;
  riderLook.from = flight.cur.from;
  riderLook.scale = a.S(16);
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
  // The sender in its own look.
  dressing d;
  d.look = &flight.cur.look;
  drawDressed(riderLook.rider.dc, 0, 0, t, poseHappy, 0, still, d);

  // A pen wider than one pixel reaches past the outline: the board keeps a margin of its width.
  int c = riderLook.textW, e = boardHalf(a), m = a.S(2);
  frameBuf& b = riderLook.board;
  if (!b.ensure(nullptr, boardW(c, a) + 2 * m, 2 * e + 2 * m)) return;
  b.view().fill(colorKey);
  HBRUSH fill = CreateSolidBrush(0xE1F8FF);
  HPEN pen = CreatePen(PS_SOLID, a.S(2), 0x505AC8);
  HGDIOBJ ob = SelectObject(b.dc, fill), op = SelectObject(b.dc, pen);
  RoundRect(b.dc, m, m, m + boardW(c, a), m + 2 * e, a.S(4), a.S(4));
  SelectObject(b.dc, ob);
  SelectObject(b.dc, op);
  DeleteObject(fill);
  DeleteObject(pen);
  pt.dc = b.dc;
  pt.draw = true;
  pt.width = b.w;
  pt.text(riderLook.banner, fontSmall, 0x283250, m + a.S(8), m + a.S(4), c);
  SelectObject(b.dc, GetStockObject(DEFAULT_GUI_FONT));
  GdiFlush();
}

// The buffer's pixels at (x, y) in v, its colorKey left see-through.
void putKeyed(const frameBuf& r, int x, int y, const pixView& v) {
  for (int i = 0; i < r.h; i++)
    for (int j = 0; j < r.w; j++) {
      uint32_t px = r.bits[size_t(i) * size_t(r.w) + size_t(j)];
      if (px != colorKey && x + j >= 0 && x + j < v.w && y + i >= 0 && y + i < v.h)
        v.px[size_t(y + i) * size_t(v.w) + size_t(x + j)] = px;
    }
}

}  // namespace

pxRect drawPlane(HDC dc, const pixView& v, walkClock::time_point now, const planeArea& a) {
  if (!flight.flying) return {};
  prepareFlight(a);
  realPoint p = planePos(flight, now, a);
  int x = int(p.x), y = int(p.y), u = a.S(4);
  int c = riderLook.textW;
  int L0 = flight.fromRight ? x + 24 * u + a.S(30) : x - a.S(30) - boardW(c, a);
  int R0 = L0 + boardW(c, a);
  int h = y + 4 * u, e = boardHalf(a);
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
  GdiFlush();
  if (riderLook.board.dc) putKeyed(riderLook.board, L0 - a.S(2), h - e - a.S(2), v);
  if (riderLook.rider.dc) putKeyed(riderLook.rider, mx, my, v);
  drawPlanePx(flight, now, a, v);
  return box;
}

pxRect drawParcel(const pixView& v, const planeArea& a) {
  if (v.px) drawParcelPx(flight, a, v);
  return parcelBox(flight, a);
}
