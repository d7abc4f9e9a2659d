/*
 * Pure rules on a needsState and plain numbers, so they run without a window. needsInitAt and
 * needsDecay keep hunger, energy and fun between needMin and needMax and move needsAt forward in
 * whole minutes. lowNeed and needDots turn the values into a warning and menu dots. coinPopCount
 * and levelLinesFor map coin wins and levels to effects and speech.
 */
#include "pet/needrules.h"

bool needsInitAt(needsState& s, int64_t nowUnix) {
  // A need at or below 0 counts as unset, so all three restart at 85 together.
  if (s.hunger <= 0 || s.energy <= 0 || s.fun <= 0) {
    s.hunger = s.energy = s.fun = 85;
    s.needsAt = nowUnix;
    return true;
  }
  if (s.needsAt == 0) {
    s.needsAt = nowUnix;
    return true;
  }
  return false;
}

namespace {

// Multiples of d among a+1 .. a+m.
int64_t multiplesIn(int64_t a, int64_t m, int64_t d) {
  // upTo(x) is floor(x/d), also for negative x, so the difference counts the multiples in
  // a+1..a+m. For a=10, m=5, d=6 that is only 12.
  auto upTo = [d](int64_t x) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
  return upTo(a + m) - upTo(a);
}

}  // namespace

needsAct needsDecay(needsState& s, int64_t nowUnix, int localHour, double idleSec, bool napping) {
  if (s.hunger <= 0 || s.needsAt == 0) {
    needsInitAt(s, nowUnix);
    return needsAct::init;
  }
  int64_t e = nowUnix - s.needsAt;
  if (e < 60) return needsAct::none;
  // Gaps over 15 minutes, hours before 6 or after 22, and more than 10 idle minutes all drop the
  // elapsed time.
  if (e > 900 || localHour < 6 || localHour > 22 || idleSec > 600) {
    s.needsAt = nowUnix;
    return needsAct::skip;
  }
  // Example: needsAt 600 and now 930 give m = 5, minutes 11 to 15. Hunger and fun fall 1 each (at
  // minute 12), energy none, and needsAt becomes 900, carrying the remaining 30 s.
  int64_t m = e / 60, k0 = s.needsAt / 60;
  s.hunger = needClamp(s.hunger - multiplesIn(k0, m, 6));
  s.fun = needClamp(s.fun - multiplesIn(k0, m, 4));
  // Napping adds 10 for every accounted minute, whatever the minute's number.
  s.energy = needClamp(napping ? s.energy + 10 * m : s.energy - multiplesIn(k0, m, 8));
  s.needsAt += 60 * m;
  return needsAct::decay;
}

needKind lowNeed(const needsState& s) {
  if (s.hunger < 35) return needKind::hunger;
  if (s.energy < 35) return needKind::energy;
  if (s.fun < 35) return needKind::fun;
  return needKind::none;
}

std::string needDots(int64_t v) {
  if (v < 35) return "○○○";
  if (v < 50) return "●○○";
  if (v < 75) return "●●○";
  return "●●●";
}

int coinPopCount(int64_t n) {
  if (n == 0) return 2;
  if (n < 40) return 3;
  if (n < 100) return 5;
  return 6;
}

std::vector<std::string> levelLinesFor(int64_t level) {
  static const struct {
    int64_t from;
    const char* a;
    const char* b;
  } rows[] = {
      {2, "Ich werde jeden Tag ein bisschen besser!", "Level-Up fühlt sich toll an!"},
      {5, "Weißt du was? Du bist mein Lieblingsmensch.", "Heute ist ein guter Tag für Abenteuer!"},
      {15, "Ich hab heimlich Pixel-Yoga geübt.", "Wenn ich groß bin, werd ich Desktop-Astronaut!"},
      {30, "Profi-Haustier, Level 30 – ich hab's drauf!", "Ich kenne jedes Icon auf deinem Desktop persönlich."},
      {50, "Legenden schlafen nie. Nur manchmal. Oft eigentlich.", "Ich bin offiziell ein Desktop-Weiser. 🧙"},
  };
  std::vector<std::string> out;
  for (const auto& r : rows)
    if (level >= r.from) {
      out.push_back(r.a);
      out.push_back(r.b);
    }
  return out;
}
