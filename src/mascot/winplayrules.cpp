/*
 * Decides the window play without touching Win32. Windows arrive as winFacts or pxRect, and the
 * mode and winPlayState are updated through references. The effects a caller must carry out
 * (lines, the landing sound, a hop, a kick, the next act time) come back in a winPlayOut.
 * arriveAtWindow starts a climb, and winPlayFrame then moves climb to perch, perch to hang or
 * fall, hang to fall, and fall back to none on the floor. Every time comes in as now and every
 * choice from the walkRand passed in, so the rules keep no clock or random state of their own.
 */
#include "mascot/winplayrules.h"

#include <algorithm>
#include <cmath>

#include "mascot/state.h"

const std::vector<std::string> climbStartLines = {"Da will ich rauf!", "Hoch hinaus!", "Klettern!"};
const std::vector<std::string> perchLines = {"Geschafft! Schöne Aussicht.", "Hier oben bleib ich ein bisschen.",
                                             "Ausblick deluxe!"};
const std::vector<std::string> perchFallLines = {"Und runter!", "Juhuu!", "Sprung!"};
const std::vector<std::string> hangLines = {"Ich häng hier nur rum.", "Abhängen!", "Huiii, schaukeln!"};
const std::vector<std::string> windowMovedLines = {"Wuiiii!", "Mitfahrgelegenheit!", "Nicht so schnell!"};
const char* const lostWindowLine = "Huch! Wo ist das Fenster hin?";
const char* const letGoLine = "Loslassen!";

namespace {

constexpr uint64_t captionBits = 0x00C00000;  // WS_CAPTION: border and title bar

const std::string& pick(const std::vector<std::string>& lines, const walkRand& rnd) {
  // The random value is used as the index, so lines must not be empty.
  return lines[size_t(rnd.intn(int64_t(lines.size())))];
}

double secondsSince(winClock::time_point t, winClock::time_point now) {
  return std::chrono::duration<double>(now - t).count();
}

winClock::time_point after(winClock::time_point now, int64_t secs) { return now + std::chrono::seconds(secs); }

// The walker's left at the foot of the window's side: the body, drawn 4u inside the walker,
// touches the window's edge.
int32_t sideX(const pxRect& r, int side, const walkGeom& g) {
  // With walkerW = 60 and u = 3, the left side of a window whose left edge is at 200 gives 152,
  // and the right side of one whose right edge is at 1000 gives 988.
  return side < 0 ? r.left - g.walkerW + 4 * g.u : r.right - 4 * g.u;
}

}  // namespace

std::pair<pxRect, bool> climbableFrom(const winFacts& f, const walkGeom& g) {
  // Both WS_CAPTION bits must be set, so a window with only one of them fails. The size test
  // subtracts in 64 bits, and a visible captioned window that is too small still returns its
  // rectangle, with false.
  if (!f.visible || f.iconic || (f.style & captionBits) != captionBits || f.cloaked) return {pxRect{}, false};
  pxRect r = frameOr(f.dwmFrame, f.windowRect);
  bool big = int64_t(r.right) - r.left >= g.sc(300) && int64_t(r.bottom) - r.top >= g.sc(200);
  return {r, big};
}

bool addClimbCandidate(std::vector<const void*>& cands, const void* wnd, bool climbable) {
  if (climbable && cands.size() < maxClimbCandidates) cands.push_back(wnd);
  // The return value is whether there is still room, which winEnum turns into whether enumeration
  // goes on.
  return cands.size() < maxClimbCandidates;
}

bool windowInFront(const perchLists& lists, const void* wnd, const pxRect& r, int32_t walkerH) {
  auto it = std::find(lists.perchWnds.begin(), lists.perchWnds.end(), wnd);
  if (it == lists.perchWnds.end()) return false;
  size_t k = size_t(it - lists.perchWnds.begin());
  if (k >= lists.perchOccIdx.size()) return false;
  int64_t top = int64_t(r.top) - walkerH;
  // perchOccIdx[k] is taken as the number of leading occluders to test, clamped to
  // 0..occluders.size(). r's top is raised by walkerH, so the space above the window that the
  // perched walker needs must be free too.
  size_t above = std::min(size_t(std::max(lists.perchOccIdx[k], 0)), lists.occluders.size());
  for (size_t i = 0; i < above; i++) {
    const pxRect& o = lists.occluders[i];
    // The comparisons are strict, so an occluder that only touches r's edge does not count.
    if (o.left < r.right && r.left < o.right && o.top < r.bottom && top < o.bottom) return false;
  }
  return true;
}

std::optional<climbChoice> chooseClimb(const std::vector<const void*>& cands, const climbWindows& w,
                                       const pxRect& work, const walkGeom& g, const walkRand& rnd) {
  std::vector<const void*> ok;
  for (size_t i = 0; i < cands.size(); i++) {
    const void* h = cands[i];
    auto [r, climbable] = w.rectOf(h);
    // A window that has gone since the enumeration reads as all zero: never a target.
    if (!climbable) continue;
    // With a work area from 0 to 1040 and walkerH = 60, the window's top must lie between 61 and
    // 919.
    if (!(work.top + g.walkerH < r.top && r.top < work.bottom - 2 * g.walkerH)) continue;
    if (!(work.left - g.sc(50) < r.left && r.right < work.right + g.sc(50))) continue;
    // Last, as it enumerates the desktop afresh.
    if (!w.inFront(i, r)) continue;
    ok.push_back(h);
  }
  if (ok.empty()) return std::nullopt;
  climbChoice c;
  c.wnd = ok[size_t(rnd.intn(int64_t(ok.size())))];
  auto [r, climbable] = w.rectOf(c.wnd);
  // The chosen window is read again, and if it stopped being climbable since the filter, nothing
  // is chosen.
  if (!climbable) return std::nullopt;
  c.rect = r;
  // The left side needs intn(2) to be non-zero and its x to lie inside the work area's left edge;
  // every other case takes the right side.
  if (rnd.intn(2) != 0 && work.left <= sideX(r, -1, g)) {
    c.side = -1;
  } else {
    c.side = 1;
  }
  c.x = sideX(r, c.side, g);
  // The right side's x can still fall outside the work area, e.g. when the window's right edge
  // passes the work area's, and then there is no climb.
  if (c.x < work.left || c.x > work.right - g.walkerW) return std::nullopt;
  return c;
}

void beginWinFall(winPlayKind& mode, winPlayState& st, const std::string& text, winClock::time_point now,
                  winPlayOut& out) {
  mode = winPlayKind::fall;
  st.t0 = now;
  st.fallSpeed = 0;
  out.lines.push_back({text, 2});
}

winPlayOut arriveAtWindow(winPlayKind& mode, winPlayState& st, pxPoint& pos, pxPoint end,
                          const std::pair<pxRect, bool>& win, winClock::time_point now, const walkRand& rnd) {
  winPlayOut out;
  // The pet stands where the walk ended even when the window is no longer climbable and no climb
  // starts.
  pos = end;
  if (!win.second) return out;
  st.rect = win.first;
  mode = winPlayKind::climb;
  st.t0 = now;
  st.climbStartY = pos.y;
  out.lines.push_back({pick(climbStartLines, rnd), 2});
  out.kick = true;
  return out;
}

winPlayOut winPlayFrame(winPlayKind& mode, winPlayState& st, pxPoint& pos, const winPlayIn& in,
                        winClock::time_point now, const walkRand& rnd) {
  winPlayOut out;
  if (mode == winPlayKind::none) return out;
  if (!in.petMode || in.held) {
    mode = winPlayKind::none;
    return out;
  }
  const walkGeom& g = in.g;
  const int32_t u = g.u;
  const pxRect& r = in.win.first;
  // A window lost during the climb, perch or hang turns into a fall in this same frame, handled by
  // the fall branch below.
  if (!in.win.second && mode != winPlayKind::fall) beginWinFall(mode, st, lostWindowLine, now, out);
  out.move = true;

  if (mode == winPlayKind::fall) {
    // Gravity adds speed per frame (the one motion not worked out from the start time).
    double dt = secondsSince(st.t0, now);
    st.t0 = now;
    // The speed grows by sc(1600) pixels per second every second. Where sc(1600) is 1600, a 0.1 s
    // frame from rest sets the speed to 160 and drops the pet 16 pixels, and the next 0.1 s frame
    // gives 320 and 32.
    st.fallSpeed += g.sc(1600) * dt;
    pos.y += int32_t(dt * st.fallSpeed);
    int32_t floor = in.floorAt(pos.x);
    if (pos.y >= floor) {
      pos.y = floor;
      mode = winPlayKind::none;
      out.land = true;
      out.hop = true;
      out.nextAct = after(now, 30 + rnd.intn(60));
    }
    return out;
  }

  if (mode == winPlayKind::climb) {
    // The rise is worked out from the start time at sc(70) pixels per second. Where sc(70) is 70,
    // climbing from y = 900 to a stand y of 500 takes about 5.7 s.
    double y = st.climbStartY - g.sc(70) * secondsSince(st.t0, now);
    pos.x = sideX(r, st.side, g);
    int32_t top = standY(r.top, g);
    if (int32_t(y) > top) {
      pos.y = int32_t(y);
      return out;
    }
    // With u = 3, walkerW = 60 and an 800-pixel-wide window, the perch sits 6 pixels in from the
    // left edge, or at offset 734 after a climb up the right side.
    st.perchOffset = st.side < 0 ? 2 * u : r.right - r.left - g.walkerW - 2 * u;
    st.rect = r;
    mode = winPlayKind::perch;
    st.t0 = now;
    st.until = after(now, 40 + rnd.intn(80));
    out.lines.push_back({pick(perchLines, rnd), 3});
    out.land = true;
    return out;
  }

  if (mode == winPlayKind::perch || mode == winPlayKind::hang) {
    if (r.left != st.rect.left || r.top != st.rect.top) {
      int64_t jx = std::abs(int64_t(r.left) - st.rect.left), jy = std::abs(int64_t(r.top) - st.rect.top);
      // Only left and top count as a move. A line needs a jump above sc(30) on one axis and 6 s
      // since the last line, while st.rect follows every move.
      if (longerAgo(st.movedSaidAt, now, std::chrono::seconds(6)) && (jx > g.sc(30) || jy > g.sc(30))) {
        st.movedSaidAt = now;
        out.lines.push_back({pick(windowMovedLines, rnd), 2});
        out.hop = true;
      }
    }
    st.rect = r;
  }

  if (mode == winPlayKind::perch) {
    // A narrower window pulls the pet in; a wider one leaves it where it sits.
    st.perchOffset = std::min(st.perchOffset, r.right - r.left - g.walkerW);
    pos = {r.left + st.perchOffset, standY(r.top, g)};
    if (now > st.until) {
      // Two of intn(3)'s three values jump down at once; the other hangs from the corner for 8 +
      // intn(8) seconds.
      if (rnd.intn(3) != 0) {
        beginWinFall(mode, st, pick(perchFallLines, rnd), now, out);
      } else {
        mode = winPlayKind::hang;
        st.t0 = now;
        st.until = after(now, 8 + rnd.intn(8));
        out.lines.push_back({pick(hangLines, rnd), 2.5});
      }
    }
    return out;
  }

  if (mode == winPlayKind::hang) {
    double s = secondsSince(st.t0, now);
    // The swing reaches up to 2u pixels either way with a period of 2π/3, about 2.1 s. The walker
    // is centred on the climbed side's corner with its top 7u above the window's top.
    int32_t swing = int32_t(2 * u * std::sin(3 * s));
    pos.x = (st.side < 0 ? r.left : r.right) - g.walkerW / 2 + swing;
    pos.y = r.top - 7 * u;
    if (now > st.until) beginWinFall(mode, st, letGoLine, now, out);
  }
  return out;
}

winPose winPoseFor(winPlayKind mode, int64_t unixMs) {
  winPose p;
  if (mode == winPlayKind::fall) {
    p = {.set = true, .pose = poseJump, .mouthOpen = true};
  } else if (mode == winPlayKind::hang) {
    p = {.set = true, .pose = poseHappy, .arm = int(unixMs / 400 % 2) + 1, .lookY = -1};
  } else if (mode == winPlayKind::climb) {
    p = {.set = true, .pose = poseWalk, .arm = int(unixMs / 200 % 2) + 1, .still = true};
  } else if (mode == winPlayKind::perch) {
    p = {.set = true, .pose = poseHappy};
  }
  return p;
}

void wearWinPose(const winPose& p, petFX& fx, int& pose) {
  if (!p.set) return;
  pose = p.pose;
  if (p.arm) fx.arm = p.arm;
  if (p.lookY) fx.lookY = p.lookY;
  if (p.mouthOpen) fx.mouthOpen = true;
  if (p.still) fx.still = true;
}
