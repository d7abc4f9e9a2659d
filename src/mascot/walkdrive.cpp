/*
 * Computes the walk driver's results without touching any window: a plain walk's timeline, the
 * walker's place at a given time, where the ladder stands and when it is counted or announced, the
 * freeze while news or speech shows, and raw painting into 32-bit pixel buffers. A walk lives in
 * walkRun as parallel arrays: pts, times (the cumulative end time of each point's segment,
 * times[0] = 0) and pauses (the rest at each segment's end). plainWalk fills these arrays and
 * walkFrameAt reads them back. ladderPhaseStep and newsPauseStep are called every frame. They keep
 * their memory in caller-owned ladderState and newsPause, so one-time events fire only once.
 */
#include "mascot/walkdrive.h"

#include <cmath>

#include "base/colour.h"

// =====================================================================================
// plain walks
// =====================================================================================

bool plainWalk(walkRun& run, const std::vector<pxPoint>& pts, std::function<void(int32_t, int32_t)> done,
               int32_t v, walkClock::time_point now) {
  // The check comes before any write, so a rejected walk leaves the running walk and its done
  // callback untouched.
  if (pts.size() < 2) return false;
  // Clamping the speed to at least 1 px/s keeps the division finite; a zero or negative speed
  // walks at 1 px/s.
  double vv = std::max(v, 1);
  run.pts = pts;
  // Empty kinds mark a plain walk, so walkFrameAt uses the smoothstep-and-hop path instead of
  // segPos for every segment.
  run.kinds.clear();
  // Index 0 stands for the start point with end time 0, which keeps times and pts the same length;
  // walkFrameAt treats a walk whose lengths differ as ended.
  run.times.assign(1, 0.0);
  run.pauses.assign(1, 0.0);
  for (size_t i = 1; i < pts.size(); i++) {
    double d = std::hypot(double(pts[i].x) - pts[i - 1].x, double(pts[i].y) - pts[i - 1].y) / vv;
    // Example: points 300 px apart at 100 px/s give d = 3, so the end time grows by 3.15 s; points
    // 20 px apart give d = 0.2, raised to 0.5, so it grows by 0.65 s. The added 0.15 s is the rest
    // that pauses records for the same segment.
    run.times.push_back(run.times.back() + std::max(0.5, d) + 0.15);
    run.pauses.push_back(0.15);
  }
  run.done = std::move(done);
  run.start = now;
  return true;
}

walkFrame walkFrameAt(const walkRun& run, double t, bool faceLeft, const walkGeom& g) {
  walkFrame f;
  f.faceLeft = faceLeft;
  size_t n = run.pts.size();
  // A malformed run reports ended at once, and updateWalker then ends the walk.
  if (n < 2 || run.times.size() != n) {
    f.ended = true;
    return f;
  }
  // At or past the last end time the walker stands exactly on the final point.
  if (t >= run.times.back()) {
    f.ended = true;
    f.seg = n - 1;
    f.pos = run.pts.back();
    return f;
  }
  size_t i = walkSegIndex(run.times, t);
  double t0 = run.times[i - 1];
  f.seg = i;
  f.e = t - t0;
  // The moving time is the segment's span minus its rest. Example: a segment from 0 to 3.15 s with
  // a 0.15 s pause moves for 3.0 s and then stands on its target. A missing pause counts as 0.
  f.L = run.times[i] - t0 - (i < run.pauses.size() ? run.pauses[i] : 0);
  f.moving = f.e < f.L;
  const pxPoint from = run.pts[i - 1], to = run.pts[i];
  double x = to.x, y = to.y;
  if (f.moving) {
    // A zero moving time jumps straight to the target (c = 1).
    double c = f.L > 0 ? f.e / f.L : 1;
    if (!run.kinds.empty()) {
      // In a planned walk, segments beyond the end of kinds are walked as 'w'.
      char kind = i < run.kinds.size() ? run.kinds[i] : 'w';
      realPoint p = segPos(kind, from.x, from.y, to.x, to.y, c, f.e, g);
      x = p.x;
      y = p.y;
      // A purely vertical planned segment keeps the facing it was given.
      if (from.x != to.x) f.faceLeft = from.x > to.x;
    } else {
      c = smoothstep(c);
      x = from.x + (to.x - from.x) * c;
      // a little hop every π/9 s
      y = from.y + (to.y - from.y) * c - std::fabs(std::sin(9 * f.e)) * 2 * g.u;
      f.faceLeft = from.x > to.x;
    }
  }
  f.pos = pxPoint{int32_t(x), int32_t(y)};
  return f;
}

// =====================================================================================
// the ladder
// =====================================================================================

namespace {

// Centres the ladder on the upper point's walker centre. It runs from 17u below the upper walker
// top to 19u below the lower one. Example: u = 3 with tops at y 100 and 400 gives top 151 and
// bottom 457.
void ladderBetween(ladderStep& s, pxPoint a, pxPoint b, const walkGeom& g) {
  const pxPoint& upper = b.y < a.y ? b : a;
  s.show = true;
  s.cx = upper.x + g.walkerW / 2;
  s.top = std::min(a.y, b.y) + 17 * g.u;
  s.bottom = std::max(a.y, b.y) + 19 * g.u;
}

}  // namespace

ladderStep ladderPhaseStep(const walkRun& run, size_t i, bool moveDone, ladderState& st, const walkGeom& g,
                           walkClock::time_point now) {
  ladderStep s;
  const std::string& k = run.kinds;
  // Plain walks, segment 0 and indices out of range show no ladder. They also reset climbing, so
  // the next climb segment is counted again.
  if (k.empty() || i >= k.size() || i == 0 || i >= run.pts.size()) {
    st.climbing = false;
    return s;
  }
  if (k[i] == 'c') {
    ladderBetween(s, run.pts[i - 1], run.pts[i], g);
    // A climb is counted once when its segment is first seen. Later frames on the same segment do
    // not count it again.
    if (!st.climbing || st.segment != i) {
      st.climbing = true;
      st.segment = i;
      s.count = true;
    }
    // The ladder stays visible while the mascot rests at the top; only the moving part reports
    // climbing.
    s.climbing = !moveDone;
    return s;
  }
  st.climbing = false;
  // While the mascot rests before a climb, the ladder already shows ahead of it. The line is said
  // only if longerAgo reports saidAt as more than 5 s back.
  if (moveDone && i + 1 < k.size() && i + 1 < run.pts.size() && k[i + 1] == 'c') {
    ladderBetween(s, run.pts[i], run.pts[i + 1], g);
    if (longerAgo(st.saidAt, now, std::chrono::seconds(5))) {
      st.saidAt = now;
      s.announce = true;
    }
  }
  return s;
}

// =====================================================================================
// the freeze for news
// =====================================================================================

bool newsPauseStep(walkRun& run, newsPause& st, const newsIn& in, walkClock::time_point now, int32_t u,
                   int32_t& y) {
  // y starts at the walker's current top, so a frozen frame without the jump keeps it in place.
  y = run.pos.y;
  if (!in.talking && !in.news && !in.signUp) {
    if (st.paused) {
      // On resume, start moves on by the frozen span, so walkFrameAt's t continues where it
      // stopped. Example: frozen at 10 s and resumed at 14 s moves start 4 s later.
      run.start += now - st.pausedAt;
      st.paused = false;
    }
    return false;
  }
  if (!st.paused) {
    st.paused = true;
    // pausedAt is set only on the first frozen frame, so a long freeze is measured from its
    // beginning.
    st.pausedAt = now;
  }
  // unixMs / 180 alternates parity every 180 ms, which lifts the walker 2u on every other 180 ms
  // window.
  if (in.news && !in.signUp && (in.unixMs / 180) % 2 == 0) y -= 2 * u;
  return true;
}

// =====================================================================================
// pixels
// =====================================================================================

void pixView::rect(int64_t l, int64_t t, int64_t r, int64_t b, uint32_t colorref) const {
  // The clip keeps every write inside the buffer. The int64_t coordinates keep the scaled
  // positions from drawRows from overflowing.
  l = std::max<int64_t>(l, 0);
  t = std::max<int64_t>(t, 0);
  r = std::min<int64_t>(r, w);
  b = std::min<int64_t>(b, h);
  // A null buffer or a rectangle clipped to nothing writes no pixel.
  if (!px || l >= r || t >= b) return;
  uint32_t c = rgbOfRef(colorref);
  for (int64_t y = t; y < b; y++) {
    uint32_t* row = px + y * w;
    for (int64_t x = l; x < r; x++) row[x] = c;
  }
}

uint32_t pixView::at(int32_t x, int32_t y) const {
  // Out-of-range or bufferless reads return 0 instead of touching memory.
  if (!px || x < 0 || y < 0 || x >= w || y >= h) return 0;
  return rgbOfRef(px[int64_t(y) * w + x]);  // the swap is its own inverse
}

void drawRows(const pixView& v, int64_t x, int64_t y, int32_t scale, const std::vector<std::string>& rows,
              const std::vector<std::pair<char, uint32_t>>& colours, bool mirror) {
  for (size_t i = 0; i < rows.size(); i++) {
    const std::string& row = rows[i];
    for (size_t j = 0; j < row.size(); j++) {
      // The first pair whose letter matches paints the square; bytes with no mapping leave their
      // pixels as they were.
      for (const auto& [ch, col] : colours) {
        if (ch != row[j]) continue;
        // Mirroring maps byte j to column size − 1 − j; in a 5-byte row, byte 0 lands in column 4.
        int64_t h = mirror ? int64_t(row.size()) - int64_t(j) - 1 : int64_t(j);
        v.rect(x + scale * h, y + scale * int64_t(i), x + scale * (h + 1), y + scale * int64_t(i + 1), col);
        break;
      }
    }
  }
}

void paintLadderPx(const pixView& v, int32_t u) {
  constexpr uint32_t rail = 0x528CC4, shade = 0x2C5078;
  // s is the shading width: half a unit, at least 1 pixel.
  int32_t w = v.w, h = v.h, s = std::max(1, u / 2);
  v.fill(colorKey);
  v.rect(u, 0, 2 * u, h, rail);
  v.rect(w - 2 * u, 0, w - u, h, rail);
  v.rect(2 * u, 0, 2 * u + s, h, shade);
  v.rect(w - u, 0, w - u + s, h, shade);
  // Rungs start 2u down and repeat every 4u while y < h − u. Example: u = 4 and h = 100 give rungs
  // at 8, 24, 40, 56, 72 and 88.
  for (int32_t y = 2 * u; y < h - u; y += 4 * u) {
    v.rect(2 * u, y, w - 2 * u, y + u, rail);
    v.rect(2 * u, y + u, w - 2 * u, y + u + s, shade);
  }
}
