/*
 * Holds the trick table and turns a trick name and its elapsed time into a trickFrame of shift,
 * rotation, squeeze and pose, with no drawing. trickLookup and trickFrameAt both match by name. A
 * name outside the table gets the default def and only the base hop.
 */
#include "pet/trickrules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

struct trickRow {
  const char* name;
  trickDef def;
};
// The names here and in trickNames match one for one and in the same order.
const trickRow trickTable[] = {
    {"roll", {"🔄", 1.4, "Rolle!"}},
    {"wave", {"👋", 1.8, "Huhu!"}},
    {"hulahoop", {"⭕", 2.6, "Hula-Hoop!"}},
    {"handstand", {"🤸", 2.4, "Schau mal, Handstand!"}},
    {"ropeskip", {"🪢", 2.6, "Hopp, hopp, hopp!"}},
    {"salto", {"🤾", 1.3, "Salto!"}},
    {"heart", {"💖", 2.2, "Für dich!"}},
    {"moonwalk", {"🕺", 2.6, "Hee-hee!"}},
    {"juggle", {"🤹", 2.6, "Jonglieren kann ich auch!"}},
    {"magic", {"🎩", 2.6, "Simsalabim!"}},
    {"breakdance", {"🌀", 2.6, "Breakdance!"}},
    {"backflip", {"🔙", 1.4, "Rückwärtssalto!"}},
};

}  // namespace

const char* const trickNames[12] = {"roll",     "wave",   "hulahoop", "handstand", "ropeskip",   "salto",
                                    "heart",    "moonwalk", "juggle", "magic",     "breakdance", "backflip"};

trickDef trickLookup(std::string_view name) {
  for (const auto& r : trickTable)
    if (name == r.name) return r.def;
  return trickDef{"✨", 1.6, "Tadaa!"};
}

// 0 at p 0, 0.5 at p 0.5 and 1 at p 1, flat at both ends: p 0.25 gives about 0.146.
double easeInOut(double p) { return 0.5 - 0.5 * std::cos(pi * std::clamp(p, 0.0, 1.0)); }

trickFrame trickFrameAt(std::string_view name, double t, double dur, int u) {
  // dur is floored at 0.1 s so the division never blows up, and the progress p stays at 1 once t
  // passes dur.
  double d = std::max(0.1, dur), p = std::min(1.0, t / d);
  trickFrame f;
  // The default for every trick is a hop of up to 3 u six times a second and 7 frames a second;
  // the branches below override it.
  f.sy = -3 * std::abs(std::sin(6 * t)) * u;
  f.frame = int(7 * t);
  // Flips shut the eyes only during the middle 60 % of the trick.
  bool flipEyes = p > 0.2 && p < 0.8;
  if (name == "roll") {
    f.sx = 3 * std::sin(2 * pi * p) * u;
    f.sy = -2 * std::abs(std::sin(pi * p)) * u;
    f.angle = 2 * pi * easeInOut(p);
  } else if (name == "wave") {
    f.sy = -std::abs(std::sin(7 * t)) * u;
    f.arm = int(6 * t) % 2 + 1;
  } else if (name == "heart") {
    f.sy = 0;
    f.arm = 1;
  } else if (name == "magic") {
    f.sy = 0;
    f.arm = int(4 * t) % 2 + 1;
  } else if (name == "juggle") {
    f.sy = 0;
    f.lookY = -1;
    f.arm = int(5 * t) % 2 + 1;
  } else if (name == "moonwalk") {
    f.sx = (0.5 - p) * 7 * u;
    f.sy = 0;
    f.legPose = 1;
    f.frame = int(6 * t);
    f.lookX = 1;
    f.happy = false;
  } else if (name == "ropeskip") {
    // The hop lifts only during the half of each 1.3-per-second rope turn in which the cosine is
    // negative, and it is 0 elsewhere.
    f.sy = -3.0 * u * std::max(0.0, -std::cos(2 * pi * 1.3 * t));
  } else if (name == "salto") {
    f.sy = -7 * std::sin(pi * p) * u;
    f.angle = 2 * pi * easeInOut(p);
    f.eyesShut = flipEyes;
  } else if (name == "backflip") {
    f.sx = -2 * std::sin(pi * p) * u;
    f.sy = -7 * std::sin(pi * p) * u;
    f.angle = -2 * pi * easeInOut(p);
    f.eyesShut = flipEyes;
  } else if (name == "hulahoop") {
    f.sx = 0.8 * std::sin(12 * t) * u;
    f.sy = 0;
  } else if (name == "handstand") {
    // It turns upside down over the first 20 %, wobbles 1 u up while inverted, and turns back over
    // the last 20 %.
    if (p < 0.2) {
      f.angle = pi * easeInOut(p / 0.2);
      f.sy = 0;
    } else if (p < 0.8) {
      f.angle = pi + 0.13 * std::sin((p - 0.2) * 22);
      f.sy = -u;
    } else {
      f.angle = pi * (1 - easeInOut((p - 0.8) / 0.2));
      f.sy = 0;
    }
  } else if (name == "breakdance") {
    f.sy = 0;
    if (p < 0.15) {
      // The breakdance follows the same three-phase shape with 15 % turns and a spin that mirrors
      // the width in between.
      f.angle = pi * easeInOut(p / 0.15);
    } else if (p < 0.85) {
      f.angle = pi + 0.18 * std::sin(14 * t);
      double c = std::cos(13 * t);
      // Never squeezed to a line: at least 0.15 of its width, either way round.
      f.xScale = std::abs(c) < 0.15 ? (c < 0 ? -0.15 : 0.15) : c;
    } else {
      f.angle = pi * (1 - easeInOut((p - 0.85) / 0.15));
    }
  }
  return f;
}
