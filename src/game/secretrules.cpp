/*
 * Spots hidden "secret" finds in user input and the calendar: a key sequence and typed words,
 * rapid pokes, drag gestures (four screen corners, shakes, spins), full moon, set clock times and
 * the turn of the year. The watchers keep ring buffers and previous positions between calls, so
 * each must be fed every event in order, and each call returns the finds that event completed. A
 * find's kind and its text fields give its claim key, and claimed keys are kept as one
 * comma-separated string.
 */
#include "game/secretrules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using nlohmann::json;
using namespace std::chrono_literals;

namespace {
const double kPi = 3.14159265358979323846;
// Ten key codes that must arrive in this order, compared against the last ten keys seen.
const int konami[10] = {38, 38, 40, 40, 37, 39, 37, 39, 66, 65};

double secondsBetween(secretTime a, secretTime b) { return std::chrono::duration<double>(b - a).count(); }

// Rounds n times scale to the nearest int, e.g. 40 at scale 1.5 gives 60.
int scaled(int n, double scale) { return int(std::lround(n * scale)); }

// Pointer to the member k only when fields is an object and k holds a string; otherwise nullptr.
const json* textField(const json& fields, const char* k) {
  if (!fields.is_object()) return nullptr;
  auto it = fields.find(k);
  return it != fields.end() && it->is_string() ? &*it : nullptr;
}
}  // namespace

// Appends ":word" then ":time" when those fields are strings, e.g. kind "typeWord" with word
// "pemmi" gives "typeWord:pemmi"; other fields are ignored.
std::string secretKeyOf(const std::string& kind, const json& fields) {
  std::string key = kind;
  if (auto w = textField(fields, "word")) key += ":" + w->get<std::string>();
  if (auto t = textField(fields, "time")) key += ":" + t->get<std::string>();
  return key;
}

bool secretClaimed(const std::string& claims, const std::string& key) {
  // Commas around both sides make only whole entries match: claims "a,bc" and key "b" test
  // ",a,bc," for ",b,", which fails.
  return ("," + claims + ",").find("," + key + ",") != std::string::npos;
}

// Appends after a comma and strips commas at both ends; duplicates are not checked.
std::string secretClaimsWith(const std::string& claims, const std::string& key) {
  std::string s = claims + "," + key;
  size_t a = s.find_first_not_of(','), b = s.find_last_not_of(',');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// ---------------------------------------------------------------- keys

std::vector<secretFind> keyWatch::key(int vk) {
  std::vector<secretFind> out;
  // keys is a ring of 12 slots and count is every key seen, so the last ten sit at
  // (count-10+i)%12; at count 13 that is slots 3 through 11, then 0.
  keys[count % 12] = vk;
  count++;
  if (count >= 10) {
    bool all = true;
    for (int i = 0; i < 10 && all; i++) all = keys[(count - 10 + i) % 12] == konami[i];
    if (all) out.push_back({"konami", nullptr});
  }
  // Shift still entered the key ring above.
  if (vk == 16 || vk == 160 || vk == 161) return out;  // Shift: the letters stay
  if (vk >= 65 && vk <= 90) {
    // Letter key codes map to lower-case letters; typed keeps only the last 16.
    typed += char(vk - 'A' + 'a');
    if (typed.size() > 16) typed.erase(0, typed.size() - 16);
    for (const char* w : {"pemmi", "brelvo"}) {
      std::string word = w;
      if (typed.size() < word.size() || typed.compare(typed.size() - word.size(), word.size(), word) != 0) continue;
      out.push_back({"typeWord", {{"word", word}}});
      // "pemmi" yields two finds, a general typed-word find and its own.
      if (word == "pemmi") out.push_back({"typePemmi", {{"word", "pemmi"}}});
    }
    return out;
  }
  // Any other key breaks the word, so letters must come without interruption.
  typed.clear();
  return out;
}

// ---------------------------------------------------------------- pokes

std::optional<secretFind> pokeWatch::poke(secretTime now) {
  times[count % 24] = now;
  count++;
  if (count < 20) return std::nullopt;
  // The slot 20 back is the oldest of the last 20 pokes; the find fires on each poke while those
  // 20 fit in 5 s. A span of 3.2 s reports 4 seconds, and 0.4 s reports 1.
  double span = secondsBetween(times[(count - 20) % 24], now);
  if (span > 5.0) return std::nullopt;
  int secs = std::max(1, int(std::ceil(span)));
  return secretFind{"clickSpam", {{"n", 20}, {"seconds", secs}}};
}

// ---------------------------------------------------------------- dragging

dragWatch::step dragWatch::track(int x, int y, secretTime now, const std::vector<monRect>& mons, double scale,
                                 int64_t storedSpins) {
  step out;
  bool had = hasPrev;
  int px = prevX, py = prevY;
  hasPrev = true;
  prevX = x;
  prevY = y;
  if (!had || now - prevAt > 300ms) {  // the cursor rested: a new drag streak
    turn = 0;
    hasDir = false;
    streak = 0;
  }
  // Updated on every call, so only a pause of over 300 ms between samples restarts the streak.
  prevAt = now;

  // Corners of the work area under the cursor.
  if (!mons.empty()) {
    RECT w = monAt(mons, x, y).work;
    int m = scaled(40, scale);
    // Corners within a 40-pixel scaled margin: 0 top left, 1 top right, 2 bottom left, 3 bottom
    // right.
    int c = -1;
    if (x <= w.left + m && y <= w.top + m)
      c = 0;
    else if (x >= w.right - m && y <= w.top + m)
      c = 1;
    else if (x <= w.left + m && y >= w.bottom - m)
      c = 2;
    else if (x >= w.right - m && y >= w.bottom - m)
      c = 3;
    if (c >= 0) {
      corners[c] = now;
      bool all = true;
      secretTime earliest = now;
      // All four must have been reached within the last 60 s; seconds runs from the earliest of
      // them, at least 0.5, and the reset makes the next find need four fresh visits.
      for (auto& t : corners) {
        if (!t || now - *t > 60s) {
          all = false;
          break;
        }
        earliest = std::min(earliest, *t);
      }
      if (all) {
        out.finds.push_back({"screenCorners", {{"seconds", std::max(0.5, secondsBetween(earliest, now))}}});
        for (auto& t : corners) t.reset();
      }
    }
  }

  if (!had) return out;
  int dx = x - px, dy = y - py;
  if (std::hypot(double(dx), double(dy)) < scaled(6, scale)) return out;  // the direction stays

  // A shake: four horizontal reversals within 0.8 s.
  if (std::abs(dx) >= scaled(10, scale) && std::abs(dx) >= std::abs(dy)) {
    // Only direction changes of horizontal steps of 10 scaled pixels or more count, and the fourth
    // change must come within 800 ms of the first, at most once a second.
    int d = dx > 0 ? 1 : -1;
    if (d != shakeDir) {
      shakeDir = d;
      shakes[shakeCount % 6] = now;
      shakeCount++;
      if (shakeCount >= 4 && now - shakes[(shakeCount - 4) % 6] <= 800ms && (!shook || now - lastShake > 1s)) {
        shook = true;
        lastShake = now;
        shakeCount = 0;
        out.shake = true;
      }
    }
  }

  if (hasDir) {
    // atan2 of cross and dot is the signed angle between the last and this step; right, down,
    // left, up, right adds four quarter turns, a full 2π, which is one spin, while turns the other
    // way subtract.
    double cross = double(dirX) * dy - double(dirY) * dx;
    double dot = double(dirX) * dx + double(dirY) * dy;
    turn += std::atan2(cross, dot);
    if (std::fabs(turn) >= 2 * kPi) {
      turn = 0;
      // streak counts spins since the cursor last rested; every tenth reports the time since its
      // first spin, at least 0.1 s.
      if (streak == 0) streakStart = now;
      streak++;
      if (streak % 10 == 0)
        out.finds.push_back(
            {"spinPemmi10", {{"n", streak}, {"seconds", std::max(0.1, secondsBetween(streakStart, now))}}});
      // The running total starts from the stored count, so 47 stored reaches 50 after three spins;
      // each tenth asks the caller to store it and makes the mascot dizzy.
      if (total == 0) total = storedSpins;
      total++;
      if (total % 10 == 0) {
        out.storeSpins = std::max(storedSpins, total);
        if (total >= 50) out.finds.push_back({"spins", {{"n", total}}});
        out.dizzy = true;
      }
    }
  }
  hasDir = true;
  dirX = dx;
  dirY = dy;
  return out;
}

// ---------------------------------------------------------------- calendar

namespace {
// Days since a known new moon, modulo the synodic month, giving a phase in [0, 29.53).
double moonPhase(std::chrono::system_clock::time_point t) {
  const double synodic = 29.530588;
  const double newMoon = 947182440.0;  // 2000-01-06 18:14:00 UTC
  double secs = std::chrono::duration<double>(t.time_since_epoch()).count();
  double phase = std::fmod((secs - newMoon) / 86400.0, synodic);
  if (phase < 0) phase += synodic;
  return phase;
}
}  // namespace

// Full moon counts within 1.2 days of mid-cycle.
bool fullMoonAt(std::chrono::system_clock::time_point t) { return std::fabs(moonPhase(t) - 14.765) <= 1.2; }

std::string moonPhaseIcon(std::chrono::system_clock::time_point t) {
  static const char* icons[8] = {"🌑", "🌒", "🌓", "🌔", "🌕", "🌖", "🌗", "🌘"};
  // Rounds to the nearest eighth of the cycle; phase 28 gives 7.58 + 0.5, truncated to 8, wrapped
  // to icon 0.
  int i = int(moonPhase(t) / 29.530588 * 8 + 0.5) % 8;
  return icons[i];
}

std::string petAtTime(const std::tm& lt) {
  char hm[8];
  snprintf(hm, sizeof hm, "%02d:%02d", lt.tm_hour, lt.tm_min);
  std::string s = hm;
  return s == "03:33" || s == "00:00" ? s : "";
}

// tm_mon is zero-based: 0 is January and 11 is December.
bool newYearWindow(const std::tm& lt) {
  int mins = lt.tm_hour * 60 + lt.tm_min;
  if (lt.tm_mon == 0 && lt.tm_mday == 1) return mins <= 10;
  if (lt.tm_mon == 11 && lt.tm_mday == 31) return mins >= 23 * 60 + 59;
  return false;
}
