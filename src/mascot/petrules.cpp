/*
 * Implements the free pet's pure rules: picking an activity, following a window the pet stands on,
 * turning mouse messages on the walker into actions, and placing the panel beside the pet. Each
 * function reads the desktop only through the provider callbacks in its input struct and takes
 * randomness only from the passed walkRand. rideStep and petMouseStep keep their progress in
 * caller-owned state structs that must survive between frames or messages. The other two rules
 * keep no state. The caller acts on what comes back (a petAct, a rideOut, a petMouseAct or a
 * point).
 */
#include "mascot/petrules.h"

#include <cmath>
#include <cstdlib>

using namespace std::chrono_literals;

namespace {

// Expects a non-empty list, because the index comes from intn(size).
const std::string& pickLine(const std::vector<std::string>& lines, const walkRand& rnd) {
  return lines[size_t(rnd.intn(int64_t(lines.size())))];
}

}  // namespace

// =====================================================================================
// activities
// =====================================================================================

pxPoint sameMonitorTarget(pxPoint pos, const pxRect& work, const walkGeom& g, const walkRand& rnd) {
  // Both draws happen before the range check, so the random sequence advances by two even on a
  // monitor too narrow to use them.
  int32_t off = int32_t(rnd.intn(g.sc(300)));
  int64_t dir = rnd.intn(2);
  // lo..hi are the allowed left edges, sc(20) inside the work area on each side; taking sc(n) = n,
  // work 0..1920 and walkerW 100 give lo 20 and hi 1800.
  int32_t lo = work.left + g.sc(20), hi = work.right - g.walkerW - g.sc(20);
  int32_t x = lo;
  if (hi >= lo) {
    int32_t d = g.sc(200) + off;
    int32_t cand = dir == 1 ? pos.x + d : pos.x - d;
    // A candidate left of lo falls back to lo, and one right of hi is cut to hi; pos.x 1700, dir 1
    // and d 350 give 2050, which becomes 1800.
    if (cand >= lo) x = std::min(cand, hi);
  }
  // The target's y is always the floor line: the walker's top when its bottom meets the work
  // area's bottom.
  return pxPoint{x, work.bottom - g.walkerH};
}

petAct choosePetAct(const petActIn& in, const walkRand& rnd) {
  const walkGeom& g = in.g;
  // r is drawn first so the bands stay fixed; each branch then draws its own numbers.
  int64_t r = rnd.intn(100);
  auto sameMonitor = [&] {
    pxRect work = in.workAt(in.pos.x + g.walkerW / 2, in.pos.y + g.walkerH / 2);
    return petAct{petActKind::sameMonitor, sameMonitorTarget(in.pos, work, g, rnd)};
  };
  if (r < 55) {
    int32_t off = int32_t(rnd.intn(g.sc(240)));
    int64_t dir = rnd.intn(2);
    int32_t d = g.sc(80) + off;
    // clampX keeps the target on the current surface, so a stroll near an edge can come out
    // shorter than d.
    int32_t target = clampX(dir == 1 ? in.pos.x + d : in.pos.x - d, in.cur);
    // After clamping, a target under sc(20) away becomes none. A pet at the surface's right end
    // with dir 1 clamps back to pos.x, distance 0, and does nothing this turn.
    if (std::abs(target - in.pos.x) < g.sc(20)) return petAct{};
    return petAct{petActKind::stroll, pxPoint{target, in.pos.y}};
  }
  if (r < 65) {
    // No window to climb: a walk on the monitor instead, never a stroll.
    if (in.tryClimb && in.tryClimb()) return petAct{petActKind::climb, {}};
    return sameMonitor();
  }
  if (r < 92) return sameMonitor();
  // Only this band calls anyFloorPoint, and the provider chooses the monitor.
  return petAct{petActKind::anyMonitor, in.anyFloorPoint()};
}

// =====================================================================================
// riding a window
// =====================================================================================

const std::vector<std::string> rideFastLines{"Wuiiii!", "Mitfahrgelegenheit!", "Nicht so schnell!",
                                             "Juhu, Achterbahn!"};
const std::vector<std::string> rideLostLines{"Huch! Wo ist das Fenster hin?", "Whoa – runter!", "Hey, mein Platz!"};

rideOut rideStep(rideState& st, pxPoint& pos, const rideIn& in, const walkRand& rnd) {
  rideOut out;
  const walkGeom& g = in.g;
  // Within 2*u above the floor the pet counts as standing on it, so any ride ends quietly, with no
  // fall.
  if (pos.y >= in.floorAt(pos.x) - 2 * g.u) {
    st.wnd = nullptr;  // on the floor: nothing to ride
    return out;
  }
  // cx, the walker's horizontal centre, is what must stay over the window.
  int32_t cx = pos.x + g.walkerW / 2;

  if (!st.wnd) {
    // The search walks every top-level window: at most once a second.
    if (st.scanAt && in.now - *st.scanAt < 1s) return out;
    st.scanAt = in.now;
    const perchLists& lists = in.scan();
    // feet is taken 19 units below the walker's top. A window qualifies when its top is within
    // sc(8) of feet and cx lies between its left and right edges. The first match in list order
    // wins.
    int32_t feet = pos.y + 19 * g.u;
    // The shorter list's length is used, so lists of different lengths never index past either.
    size_t n = std::min(lists.perchRects.size(), lists.perchWnds.size());
    for (size_t i = 0; i < n; i++) {
      const pxRect& r = lists.perchRects[i];
      if (std::abs(int64_t(r.top) - feet) <= g.sc(8) && r.left <= cx && cx <= r.right) {
        st.wnd = lists.perchWnds[i];
        st.rect = r;
        st.counted = false;
        break;
      }
    }
    // The frame that finds a window only records it; following starts on the next frame.
    return out;
  }

  // A window that liveRect reports unusable ends the ride as lost.
  auto [r, ok] = in.liveRect(st.wnd);
  bool lost = !ok;
  if (!lost) {
    // carried is where cx would be if it moved with the window's left edge, and the pet is lost
    // once carried leaves the new frame by more than 2*u. With rect.left going from 100 to 400 and
    // cx 150, carried is 450, so a new frame 400..420 with u 2 loses the pet.
    int64_t carried = int64_t(cx) + (int64_t(r.left) - st.rect.left);
    lost = carried < int64_t(r.left) - 2 * g.u || carried > int64_t(r.right) + 2 * g.u;
  }
  if (lost) {
    st.wnd = nullptr;
    out.fall = true;
    out.fallLine = pickLine(rideLostLines, rnd);
    return out;
  }
  // An unchanged frame gives an empty result, and the stored rect stays.
  if (r == st.rect) return out;

  // A change of size alone moves nothing; the top-left edge carries the pet.
  if (r.left != st.rect.left || r.top != st.rect.top) {
    // The pet moves by exactly the top-left delta, vertical included, so it keeps standing on the
    // window's top.
    int32_t dx = r.left - st.rect.left, dy = r.top - st.rect.top;
    pos.x += dx;
    pos.y += dy;
    // A jump of more than sc(25) on either axis is a fast move. The first fast move of a ride sets
    // count. A line is picked only when longerAgo reports more than 6 s since the last one.
    if (std::abs(dx) > g.sc(25) || std::abs(dy) > g.sc(25)) {
      if (!st.counted) {
        st.counted = true;
        out.count = true;
      }
      if (longerAgo(st.saidAt, in.now, 6s)) {
        st.saidAt = in.now;
        out.say = pickLine(rideFastLines, rnd);
      }
    }
  }
  // Stored even after a change of size alone, so the next comparison is made against the newest
  // frame.
  st.rect = r;

  pxRect work = in.workAt(pos.x + g.walkerW / 2, pos.y + g.walkerH / 2);
  // The pet is still on a monitor when its top is not above the work area and its centre lies
  // within left..right. The caller then moves the walker.
  if (pos.y >= work.top && pos.x >= work.left - g.walkerW / 2 && pos.x <= work.right - g.walkerW / 2) {
    out.place = true;
    return out;
  }
  // Carried off its monitor: dropped inside the work area.
  st.wnd = nullptr;
  // The left edge and the height are clamped. clampLow falls back to the low bound when a range is
  // empty.
  pos.x = clampLow(pos.x, work.left, work.right - g.walkerW);
  pos.y = clampLow(pos.y, work.top, in.floorAt(pos.x));
  out.fall = true;
  out.fallLine = "Und runter!";
  return out;
}

// =====================================================================================
// the mouse on the walker
// =====================================================================================

petMouseAct petMouseStep(petMouseState& st, petMouseMsg m, pxPoint c, const petMouseFlags& f, const walkGeom& g) {
  // With none of these flags set and no press armed, every message is ignored.
  if (!(f.petMode || f.walking || f.flying || f.grabbed || st.dragArmed)) return petMouseAct::none;
  switch (m) {
    case petMouseMsg::move: {
      // A move of more than sc(10) on either axis from the press turns an armed press into a grab.
      // dragArmed is left as it is here.
      if (st.dragArmed && (std::abs(c.x - st.pressPos.x) > g.sc(10) || std::abs(c.y - st.pressPos.y) > g.sc(10)))
        return petMouseAct::grab;
      // While the mascot is held or a press is armed, moves add nothing to stroking and the last
      // position is not updated.
      if (f.grabbed || st.dragArmed) return petMouseAct::none;
      if (st.lastMousePos)
        st.strokeDist += std::hypot(double(c.x - st.lastMousePos->x), double(c.y - st.lastMousePos->y));
      st.lastMousePos = c;
      // Once the sum passes sc(60), one stroke fires and the sum restarts at zero. Taking sc(n) =
      // n, a first move followed by three moves of 25 px each gives 75, so the third of those
      // moves returns pet.
      if (st.strokeDist > g.sc(60)) {
        st.strokeDist = 0;
        return petMouseAct::pet;
      }
      return petMouseAct::none;
    }
    case petMouseMsg::leftDown:
      // A press counts only when the pet is idle, walking, playing on a window, or flying while
      // not away.
      if (!(f.idle || f.walking || f.winPlay || (f.flying && !f.away))) return petMouseAct::none;
      // A flying mascot is caught at once, with no arming. Otherwise the press is remembered so
      // the drag threshold can be measured from it.
      if (f.flying) return petMouseAct::catchThrown;
      st.dragArmed = true;
      st.pressPos = c;
      return petMouseAct::arm;
    case petMouseMsg::leftUp:
      // A release before the drag threshold is a poke; otherwise releasing a held mascot throws
      // it.
      if (st.dragArmed) {
        st.dragArmed = false;
        return petMouseAct::poke;
      }
      return f.grabbed ? petMouseAct::throwIt : petMouseAct::none;
    // A double click and a right release act whatever the state flags say, once the first check
    // has passed.
    case petMouseMsg::leftDouble: return petMouseAct::dance;
    case petMouseMsg::rightUp: return petMouseAct::openWardrobe;
  }
  return petMouseAct::none;
}

// =====================================================================================
// the panel beside the pet
// =====================================================================================

pxPoint petPanelSpot(const petPanelIn& in, int32_t w, int32_t h) {
  const walkGeom& g = in.g;
  // A dragged open menu comes first: the drag position is clamped into the work area found near
  // the panel's top centre, with no margins.
  if (in.menuOpen && in.menuDragged) {
    pxPoint d = in.menuDragPos;
    pxRect a = in.workAt(d.x + w / 2, d.y + g.sc(20));
    return pxPoint{clampLow(d.x, a.left, a.right - w), clampLow(d.y, a.top, a.bottom - h)};
  }
  if (in.menuOpen) {
    pxPoint an = in.menuAnchor;
    pxRect a = in.workAt(an.x, an.y);
    // With the menu open, the panel goes sc(12) right of the anchor, or flips to its left when it
    // would pass the sc(8) right margin.
    int32_t x = an.x + g.sc(12);
    if (x + w > a.right - g.sc(8)) x = an.x - w - g.sc(12);
    // A panel that overlaps the sign, widened by sc(8) on each side, moves right of the sign when
    // it fits there, else left of it. Taking sc(n) = n, sign 500..700, w 300 and work right 1920
    // give x 708.
    if (in.signShown && x < in.signRight + g.sc(8) && x + w > in.signLeft - g.sc(8)) {
      if (in.signRight + g.sc(8) + w <= a.right - g.sc(8))
        x = in.signRight + g.sc(8);
      else
        x = in.signLeft - g.sc(8) - w;
    }
    // The final clamp keeps sc(8) margins. A work area narrower than the panel gives the left
    // margin.
    x = clampLow(x, a.left + g.sc(8), a.right - w - g.sc(8));
    // The panel's top sits sc(20) above the anchor, kept sc(8) below the work area's top and sc(4)
    // above its bottom.
    int32_t y = clampLow(an.y - g.sc(20), a.top + g.sc(8), a.bottom - h - g.sc(4));
    return pxPoint{x, y};
  }
  pxPoint p = in.pet;
  pxRect a = in.workAt(p.x + g.walkerW / 2, p.y + g.walkerH / 2);
  // Docked, the panel goes right of the walker with an sc(6) gap, or left of it when it would pass
  // the right margin.
  int32_t x = p.x + g.walkerW + g.sc(6);
  if (x + w > a.right - g.sc(8)) x = p.x - w - g.sc(6);
  x = clampLow(x, a.left + g.sc(8), a.right - w - g.sc(8));
  // Bottom-aligned with the walker; a panel taller than the room above stays at the top margin.
  int32_t y = clampLow(p.y + g.walkerH - h, a.top + g.sc(8), a.bottom - h - g.sc(4));
  return pxPoint{x, y};
}
