/*
 * Holds the mascot and flight records and derives names, trip state and availability from the
 * mascot's fields alone.
 */
#include "mascot/state.h"

mascotRecord mascot;
flightRecord thrown;

const char* winPlayName(winPlayKind k) {
  switch (k) {
    case winPlayKind::climb: return "climb";
    case winPlayKind::perch: return "perch";
    case winPlayKind::hang: return "hang";
    case winPlayKind::fall: return "fall";
    case winPlayKind::none: break;
  }
  // None, or any value outside the listed cases, gives an empty name.
  return "";
}

const char* adventureName(adventureKind k) {
  switch (k) {
    case adventureKind::ufo: return "ufo";
    case adventureKind::post: return "post";
    case adventureKind::none: break;
  }
  return "";
}

bool onUfoTrip(const mascotRecord& m) {
  // Only phases 1 to 5 count as the trip; other phases of a ufo adventure do not.
  return m.adventure == adventureKind::ufo && m.adventurePhase >= 1 && m.adventurePhase <= 5;
}

bool adventureRunning(const mascotRecord& m, steadyTime now) {
  // An adventure still counts as running while its away card is up, even after the adventure is
  // back to none.
  return m.adventure != adventureKind::none || (m.awayCardUntil && now < *m.awayCardUntil);
}

mascotAvail mascotAvailability(const mascotRecord& m) {
  // Away is checked first, so a mascot both away and busy reports away.
  if (!m.awayAt.empty() || onUfoTrip(m) || m.binGag != binGagPhase::none) return mascotAvail::away;
  if (m.activity != mascotActivity::home || m.winPlay != winPlayKind::none) return mascotAvail::busy;
  return mascotAvail::free;
}
