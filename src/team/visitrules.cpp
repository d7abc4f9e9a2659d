/*
 * Pure rules for visits and throws, with the work area, scale and times passed in. They write and
 * read the throw text "dir|owner|f:…|x:fw|t:…" and size the guest's box. They also compute its
 * entry, walking, flight, bounces, pass-on over an edge and release speed. The file also handles a
 * host's notes about the away mascot and limits how often each sender's throws are let in.
 */
#include "team/visitrules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/text.h"

namespace {
// Rounds to the nearest int, so pixel sizes here match the lround sizes used on the drawing side.
int rnd(double v) { return int(std::lround(v)); }

// A number as the sender wrote it, up to the next "," (or the part's end): the rest of the
// field must be empty unless trailing text is allowed.
bool number(std::string_view& s, double& out, bool last) {
  // A leading '+' is skipped first, because from_chars does not accept it, and NaN or infinite
  // values are refused. For "0.5,1.2,-0.3" the first call yields 0.5 and leaves "1.2,-0.3".
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (b != e && *b == '+') b++;
  auto [p, ec] = std::from_chars(b, e, out);
  if (ec != std::errc() || !std::isfinite(out)) return false;
  s = std::string_view(p, size_t(e - p));
  if (last) return true;
  if (s.empty() || s[0] != ',') return false;
  s.remove_prefix(1);
  return true;
}

// Exactly 16 characters, all lower-case hex digits.
bool hex16(std::string_view s) {
  // The courier makes lower-case ids only.
  auto digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  return s.size() == 16 && std::all_of(s.begin(), s.end(), digit);
}
}  // namespace

// Positions and speeds become fractions of the sender's area, so the receiving screen scales them
// to its own. For an area 1000 wide and 800 high from 0,0, with cy 200, vx 1500 and vy −400, it
// gives "|t:0.250,1.500,-0.500". cy is clamped into 0–1.
std::string trajTextIn(const pxRect& wa, double cy, double vx, double vy) {
  double w = double(wa.right) - wa.left, h = double(wa.bottom) - wa.top;
  if (w <= 0 || h <= 0 || !std::isfinite(cy) || !std::isfinite(vx) || !std::isfinite(vy)) return "";
  double yf = std::clamp((cy - wa.top) / h, 0.0, 1.0);
  char buf[96];
  std::snprintf(buf, sizeof buf, "|t:%.3f,%.3f,%.3f", yf, vx / w, vy / h);
  return buf;
}

// Refused if not "t:" with three numbers, if the height falls outside 0–1, or if either speed is
// above kTrajSpeedMax.
std::optional<trajIn> parseTraj(std::string_view part) {
  if (part.substr(0, 2) != "t:") return std::nullopt;
  part.remove_prefix(2);
  trajIn t;
  if (!number(part, t.yf, false) || !number(part, t.vx, false) || !number(part, t.vy, true)) return std::nullopt;
  if (t.yf < 0 || t.yf > 1 || std::abs(t.vx) > kTrajSpeedMax || std::abs(t.vy) > kTrajSpeedMax) return std::nullopt;
  return t;
}

// Splits on every '|': the first part is the direction, the second the owner. Later parts are
// known by their prefix, and unknown ones are ignored. An "f:" id that is not 16 hex digits is
// dropped, and a repeated part overrides the earlier one. "right||x:fw" from sender s gives owner
// s and fireworks on.
throwIn parseThrowText(std::string_view text, const std::string& sender) {
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    size_t bar = text.find('|', at);
    parts.push_back(text.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at));
    if (bar == std::string_view::npos) break;
    at = bar + 1;
  }
  throwIn t;
  t.dir = std::string(parts[0]);
  if (parts.size() >= 2) t.owner = std::string(parts[1]);
  for (size_t i = 2; i < parts.size(); i++) {
    std::string_view p = parts[i];
    if (p.substr(0, 2) == "f:" && hex16(p.substr(2)))
      t.fileID = std::string(p.substr(2));
    else if (p == "x:fw")
      t.firework = true;
    else if (p.substr(0, 2) == "t:")
      t.traj = parseTraj(p);
  }
  if (t.owner.empty()) t.owner = sender;
  return t;
}

// At scale 1 the unit is 4, so the box is 320 wide and 34 + 68 + 30 = 132 high. A sign adds three
// small lines plus 26.
visitBox visitBoxFor(double s, int lineSmall, bool sign) {
  int u = rnd(4 * s);
  visitBox b{rnd(320 * s), rnd(34 * s) + 17 * u + rnd(30 * s)};
  if (sign) b.h += 3 * lineSmall + rnd(26 * s);
  return b;
}

// The floor puts the box's bottom 6·s above the work area's bottom.
double visitFloorIn(const pxRect& wa, int h, double s) { return double(wa.bottom) - h - rnd(6 * s); }

// A thrown guest starts with its centre on the entry edge. A trajectory's fractions are scaled to
// this area, with at least 500·s px/s inward and a top no higher than the area. Without one, it
// starts a third down at 1000·s inward and 500·s upward. A walker starts fully outside and aims
// for the middle.
guestEntry visitEntry(const pxRect& wa, visitBox box, double s, bool thrown, bool fromLeft,
                      const std::optional<trajIn>& traj, bool coinLeft) {
  guestEntry e;
  guestMotion& m = e.m;
  int L = wa.left, T = wa.top, R = wa.right, width = R - L, height = wa.bottom - T;
  if (thrown) {
    e.mode = "flying";
    m.x = fromLeft ? L - box.w / 2 : R - box.w / 2;
    if (traj) {
      m.y = traj->yf * height + T - box.h * 0.5;
      m.vx = traj->vx * width;
      m.vy = traj->vy * height;
      if (fromLeft)
        m.vx = std::max(m.vx, double(rnd(500 * s)));
      else
        m.vx = std::min(m.vx, -double(rnd(500 * s)));
      m.y = std::max(m.y, double(T));
    } else {
      m.y = T + height / 3;
      m.vx = fromLeft ? rnd(1000 * s) : -rnd(1000 * s);
      m.vy = -rnd(500 * s);
    }
    return e;
  }
  e.mode = "walk";
  m.y = visitFloorIn(wa, box.h, s);
  m.x = coinLeft ? L - box.w : R;
  m.targetX = L + width / 2 - box.w / 2;
  return e;
}

// Moves at most 200·s px/s and never overshoots, since the step is capped by the distance left.
// The distance is measured before the step, so arrival is reported on the frame after the target
// is reached.
bool walkStep(guestMotion& m, double floor, double s, double dt) {
  double d = m.targetX - m.x;
  double step = std::min(std::abs(d), rnd(200 * s) * dt);
  m.x += d < 0 ? -step : step;
  m.y = floor;
  return std::abs(d) < 2;
}

// Picks the edge on the guest's side of the middle, as a target that puts the box fully off
// screen.
double leaveTargetX(const pxRect& wa, double x, int w) {
  double mid = wa.left + (wa.right - wa.left) / 2;
  return mid > x + w * 0.5 ? double(wa.left - w) : double(wa.right);
}

// Seven seconds without a note; with one, 15 s plus 1 s per 8 code points. An 80-point note gives
// 25 s, and the 300-point maximum gives 52 s.
std::chrono::milliseconds restTime(const std::string& note) {
  if (note.empty()) return std::chrono::seconds(7);
  return std::chrono::seconds(15 + int64_t(codePoints(note) / 8));
}

// Gravity is 2600·s px/s², and the speed is updated before the position.
void guestFly(guestMotion& m, double s, double dt) {
  m.vy += rnd(2600 * s) * dt;
  m.x += m.vx * dt;
  m.y += m.vy * dt;
}

// true means the left edge. The guest passes on only with its centre beyond the edge and moving
// outward faster than 1100·s px/s.
std::optional<bool> guestPassOn(const guestMotion& m, const pxRect& wa, int w, double s) {
  double minX = wa.left - w * 0.5, maxX = wa.right - w * 0.5, fast = rnd(1100 * s);
  if (m.x < minX && m.vx < -fast) return true;
  if (m.x > maxX && m.vx > fast) return false;
  return std::nullopt;
}

// The side walls stop the centre at the edges, and every bounce keeps 55 % of the speed. Hitting
// the floor faster than 500·s px/s bounces; slower lands. On the floor, vx is multiplied by
// 0.02^dt, losing 98 % per second. It counts as settled once under 40·s px/s.
bool guestCollide(guestMotion& m, const pxRect& wa, visitBox box, double s, double dt) {
  double minX = wa.left - box.w * 0.5, maxX = wa.right - box.w * 0.5;
  if (m.x < minX) {
    m.x = minX;
    m.vx = -0.55 * m.vx;
  } else if (m.x > maxX) {
    m.x = maxX;
    m.vx = -0.55 * m.vx;
  }
  if (m.y < wa.top) {
    m.y = wa.top;
    m.vy = -0.55 * m.vy;
  }
  double floor = visitFloorIn(wa, box.h, s);
  if (m.y < floor) return false;
  m.y = floor;
  if (m.vy > rnd(500 * s)) {
    m.vy = -0.55 * m.vy;
    return false;
  }
  m.vy = 0;
  m.vx *= std::pow(0.02, dt);
  return std::abs(m.vx) < rnd(40 * s);
}

vel2 guestRelease(const sampleRing& r, steadyTime now, double s) {
  return clampVel(releaseVelocity(r, now), rnd(4000 * s));
}

// Negative means up. While dancing, the body bobs by up to 3u following the wall clock. A hop is
// one 0.45 s arc up to 3u, and nothing before it starts or after it ends.
int guestDanceOffsetAt(int u, steadyTime now, int64_t unixMs, steadyTime danceUntil, std::optional<steadyTime> hopAt) {
  const double pi = 3.14159265358979323846;
  if (now < danceUntil) return -int(std::trunc(3 * u * std::abs(std::sin(double(unixMs) / 120))));
  if (!hopAt) return 0;
  double t = std::chrono::duration<double>(now - *hopAt).count();
  if (t >= 0 && t < 0.45) return -int(std::trunc(3 * u * std::sin(pi * t / 0.45)));
  return 0;
}

// An optional "cmd:" prefix is dropped, then the text splits at the first '|' only, so the
// argument may hold further bars.
std::pair<std::string, std::string> splitPetCmd(std::string_view text) {
  if (text.substr(0, 4) == "cmd:") text.remove_prefix(4);
  size_t bar = text.find('|');
  if (bar == std::string_view::npos) return {std::string(text), ""};
  return {std::string(text.substr(0, bar)), std::string(text.substr(bar + 1))};
}

// Only a note from the mate now hosting counts. "moved" needs an id of 1–128 chars, keeps the
// first line of the name cut to 240, keeps the old name if the new one is empty, and restarts the
// 30 s. "staying" takes a whole number 1–600 and extends the visit to n + 5 s, never shortening
// it. "left" ends the visit at once.
bool awayNote(awayRec& a, const std::string& from, const std::string& verb, const std::string& arg, steadyTime now) {
  if (a.name.empty() || from.empty() || from != a.id) return false;
  if (verb == "moved") {
    size_t bar = arg.find('|');
    std::string id = arg.substr(0, bar), name = bar == std::string::npos ? "" : arg.substr(bar + 1);
    // A note without an id would leave the mascot at nobody's: the 30 s bring it home anyway.
    if (id.empty() || id.size() > 128) return false;
    name = cutUtf8(name.substr(0, name.find('\n')), 240);
    a.id = id;
    if (!name.empty()) a.name = name;
    a.until = now + std::chrono::seconds(30);
    return true;
  }
  if (verb == "staying") {
    int n = 0;
    auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
    if (ec != std::errc() || p != arg.data() + arg.size() || n < 1 || n > 600) return false;
    steadyTime t = now + std::chrono::seconds(n + 5);
    if (t > a.until) a.until = t;
    return true;
  }
  if (verb == "left") {
    a.until = now;
    return true;
  }
  return false;
}

// A new sender is refused while senders are already tracked, even after those with only expired
// times are pruned. The overall count within the window is capped by total, and each sender's by
// burst. A refused throw is not recorded, so with burst 10 the eleventh within the window fails
// until the oldest ages out.
bool senderRate::admit(const std::string& who, steadyTime now) {
  auto forget = [&](std::deque<steadyTime>& q) {
    while (!q.empty() && now - q.front() >= window) q.pop_front();
  };
  if (!seen.count(who) && seen.size() >= senders)
    for (auto it = seen.begin(); it != seen.end();) {
      forget(it->second);
      it = it->second.empty() ? seen.erase(it) : std::next(it);
    }
  if (!seen.count(who) && seen.size() >= senders) return false;
  forget(all);
  if (all.size() >= total) return false;
  auto& q = seen[who];
  forget(q);
  if (q.size() >= burst) return false;
  q.push_back(now);
  all.push_back(now);
  return true;
}
