/*
 * Pure rules for the flying toys, with no window and no clock of their own. They read the
 * catalogue and play-state JSON into plain records and decide whether a charm flight starts. They
 * also place the charm along its path and turn the service's catch reply into the mascot's line.
 * For the UFO they place it on a back-and-forth crossing. Only ufoFlightClock keeps state: begin
 * sets the start, and each later call of at shifts that start by the time spent speaking.
 */
#include "pet/toyrules.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/i18n.h"
#include "base/jsonin.h"

using nlohmann::json;
using namespace std::chrono_literals;

// A perDay of 0 or below, or one at or above r, leaves r: perDay 2 with r 3 gives 2, and perDay 5
// with r 3 gives 3.
int64_t luckyPlanFor(int64_t perDay, int64_t r) { return perDay > 0 && perDay < r ? perDay : r; }

luckyEvents luckyEventsOf(const json& cat) {
  luckyEvents e;
  // find is only called on an object. A non-object, a missing entry or an events entry that is not
  // an object returns the default record with present false.
  auto it = cat.is_object() ? cat.find("events") : cat.end();
  if (!cat.is_object() || it == cat.end() || !it->is_object()) return e;
  e.present = true;
  e.perDay = jsonInt(*it, "perDay");
  if (auto k = it->find("kinds"); k != it->end() && k->is_array())
    for (auto& kind : *k)
      if (kind.is_string() && e.kinds.size() < 32) e.kinds.push_back(kind.get<std::string>());
  return e;
}

std::pair<int64_t, int64_t> luckyCaughtOf(const json& st) {
  auto it = st.is_object() ? st.find("events") : st.end();
  if (!st.is_object() || it == st.end() || !it->is_object()) return {0, 0};
  return {jsonInt(*it, "caught"), jsonInt(*it, "max")};
}

luckyChoice luckyDecide(const luckyFacts& f) {
  if (!f.gameOn || !f.randomEvents || f.powerSave || !f.playState || !f.catalog || f.kinds < 1)
    return luckyChoice::wait5;
  // This is checked before the busy tests, so a used-up plan gets the 30-minute wait even while
  // the user is busy. A max of 0 means no cap.
  if (f.shown >= f.plan || (f.max > 0 && f.caught >= f.max)) return luckyChoice::capped30;
  // More than 90 s without input counts as the user being away.
  if (f.idle > 90s || f.menuOpen || f.panelDragged || f.held || f.flying || f.fullscreen || f.adventure ||
      f.guestVisiting)
    return luckyChoice::postpone;
  return luckyChoice::start;
}

void luckyPosAt(const std::string& kind, double t, double dur, bool fromLeft, double baseY, const luckyPath& p,
                int& x, int& y) {
  // n scales a design pixel count by the display scale and rounds it: at scale 1.5, n(40) is 60.
  auto n = [&](double v) { return double(std::lround(v * p.scale)); };
  double prog = t / dur;
  // The window travels the work width plus its own edge twice, so it starts and ends fully
  // outside. With left 0, right 1000, s 44 and prog 0.5, dist is 544 and x from the left is -44 +
  // 544 = 500.
  double dist = double(p.right - p.left + 2 * p.s) * prog;
  double fx = fromLeft ? p.left - p.s + dist : p.right - dist;
  double fy;
  // A star sinks steadily to n(120) below baseY by the end, a butterfly bobs on two sine waves,
  // and any other kind sways while sinking n(60).
  if (kind == "star")
    fy = baseY + prog * n(120);
  else if (kind == "butterfly")
    fy = baseY + n(40) * std::sin(2.2 * t) + n(6) * std::sin(7 * t);
  else
    fy = baseY + n(30) * std::sin(1.4 * t) + n(60) * prog;
  x = int(fx);
  y = int(fy);
}

luckyCatch parseLuckyCatch(const std::string& body) {
  luckyCatch c;
  json j = parseJsonIn(body, "event-catch");
  if (!j.is_object()) return c;
  auto flag = [&](const char* k) {
    auto it = j.find(k);
    return it != j.end() && it->is_boolean() && it->get<bool>();
  };
  c.gold = flag("gold");
  c.capped = flag("capped");
  c.coins = jsonInt(j, "coins");
  c.caught = jsonInt(j, "caught");
  c.max = jsonInt(j, "max");
  if (auto it = j.find("item"); it != j.end() && it->is_string()) c.item = it->get<std::string>();
  return c;
}

std::string luckyCatchText(const luckyCatch& c, const std::string& itemName) {
  std::string text = c.gold ? L("Ein goldener Glücksbringer! ✨") : L("Gefangen!");
  if (!c.item.empty())
    text += std::string(" ") + L("Neu:") + " " + itemName;
  else if (c.coins > 0)
    text += " +" + std::to_string(c.coins) + " 🪙";
  else if (c.capped)
    text += std::string(" ") + L("(für heute genug Münzen)");
  return text;
}

std::string luckyIcon(const std::string& kind) {
  if (kind == "star") return "⭐";
  if (kind == "clover") return "🍀";
  return "🦋";
}

double ufoCrossingSecs(int span, double scale) {
  // One crossing takes 4 s per 1600 scaled px of span and never less than 4 s: a span of 3200 at
  // scale 1 takes 8 s.
  double k = std::max(1.0, double(span) / std::lround(1600 * scale));
  return 4 * k;
}

void ufoFlyX(double o, int left, int span, int ufoW, double dir, double scale, int& x, double& facing) {
  // q runs from 0 to 2 over a round trip: up to 1 the saucer goes out, and after 1 it comes back.
  double q = std::fmod(o / ufoCrossingSecs(span, scale), 2.0);
  // fmod keeps the sign of a negative o, so adding 2 folds it into 0..2.
  if (q < 0) q += 2;
  double v = q <= 1 ? q : 2 - q;
  // Smoothstep eases both ends of each crossing. With dir +1, q 0.5 gives e 0.5 and x halfway
  // facing +1, and q 1.5 gives the same x facing -1.
  double e = v * v * (3 - 2 * v);
  x = int(double(span - ufoW) * (dir > 0 ? e : 1 - e) + left);
  facing = (q <= 1 ? 1.0 : -1.0) * dir;
}

void ufoFlightClock::begin(steadyTime now) {
  start = now;
  paused = false;
}

double ufoFlightClock::at(steadyTime now, bool speaking) {
  // The pause begins at the first call that sees speaking. Leaving it moves start forward by the
  // paused span, so the seconds flown resume where they froze and stay at pausedAt - start
  // meanwhile.
  if (speaking && !paused) {
    paused = true;
    pausedAt = now;
  } else if (!speaking && paused) {
    start += now - pausedAt;
    paused = false;
  }
  return std::chrono::duration<double>((paused ? pausedAt : now) - start).count();
}
