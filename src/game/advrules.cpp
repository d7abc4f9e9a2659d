/*
 * Holds the adventures' rules as plain functions on the mascot's record and times passed in.
 * advStep runs the phase table, the UFO commands move the phase or its start time, autoUfoDue
 * checks the automatic UFO's conditions, and awayBook collects notes and tells when the user has
 * come back.
 */
#include "game/advrules.h"

#include "game/away.h"

using namespace std::chrono_literals;

double advSeconds(const mascotRecord& m, steadyTime now) {
  return std::chrono::duration<double>(now - m.adventurePhaseStart).count();
}

void advStart(mascotRecord& m, adventureKind kind, steadyTime now, double a, double b) {
  m.adventure = kind;
  m.adventurePhase = 0;
  m.adventurePhaseStart = now;
  // a below 0.5 means from the left; b gives 20 to 60 s away.
  m.adventureFromLeft = a < 0.5;
  m.ufoAwaySecs = 20 + 40 * b;
  m.ufoInvited = false;
}

std::vector<advEvent> advStep(mascotRecord& m, steadyTime now) {
  std::vector<advEvent> out;
  double x = advSeconds(m, now);
  auto next = [&](int phase) {
    m.adventurePhase = phase;
    m.adventurePhaseStart = now;
  };
  auto over = [&] {
    m.adventure = adventureKind::none;
  };
  if (m.adventure == adventureKind::ufo) {
    switch (m.adventurePhase) {
      case 0:
        // The invitation fires only on a frame within 0.1 s of the start, and ufoInvited keeps it
        // to one.
        if (x < 0.1 && !m.ufoInvited) {
          m.ufoInvited = true;
          out.push_back(advEvent::invite);
        }
        // The user has 7.5 s to answer.
        if (x >= 7.5) {
          m.ufoInvited = false;
          next(1);
          out.push_back(advEvent::beamUp);
        }
        break;
      case 1:
        if (x >= 2) next(2);
        break;
      case 2:
        if (x >= 2) next(3), out.push_back(advEvent::abducted);
        break;
      case 3:
        if (x >= m.ufoAwaySecs) next(4), out.push_back(advEvent::ufoReturns);
        break;
      case 4:
        if (x >= 2.2) next(5);
        break;
      case 5:
        if (x >= 2) next(6), out.push_back(advEvent::beamedDown);
        break;
      case 6:
        // The phase is left at 7 while the adventure becomes none.
        if (x >= 2.2) next(7), over(), out.push_back(advEvent::ufoGone);
        break;
      default: over();
    }
  } else if (m.adventure == adventureKind::post) {
    switch (m.adventurePhase) {
      case 0:
        if (x >= 3.2) next(1), out.push_back(advEvent::postArrived);
        break;
      case 1:
        if (x >= 1.6) next(2), out.push_back(advEvent::letter);
        break;
      case 2:
        if (x >= 3.2) next(3), over(), out.push_back(advEvent::postGone);
        break;
      default: over();
    }
  }
  return out;
}

namespace {
bool ufoIn(const mascotRecord& m, int a, int b) {
  return m.adventure == adventureKind::ufo && (m.adventurePhase == a || m.adventurePhase == b);
}
}  // namespace

bool advKeep(mascotRecord& m, steadyTime now) {
  if (!ufoIn(m, 0, 1)) return false;
  // Jumping to 6 skips the abduction, so the UFO leaves without beamedDown.
  m.adventurePhase = 6;
  m.adventurePhaseStart = now;
  return true;
}

bool advGo(mascotRecord& m, steadyTime now) {
  if (!ufoIn(m, 0, 0)) return false;
  // Eight seconds back passes the 7.5 s limit of phase 0.
  m.adventurePhaseStart = now - 8s;
  return true;
}

bool advRecall(mascotRecord& m, steadyTime now) {
  if (!ufoIn(m, 2, 3)) return false;
  m.adventurePhase = 4;
  m.adventurePhaseStart = now;
  return true;
}

bool advRadio(mascotRecord& m) {
  if (!ufoIn(m, 2, 3)) return false;
  // A later start delays the next phase change by 5 s.
  m.adventurePhaseStart += 5s;
  return true;
}

bool autoUfoDue(const autoUfoFacts& f) {
  return !f.noAdventures && !f.powerSave && f.due && f.idle < 60s && !f.menuOpen && !f.mouseMode && !f.walking &&
         !f.held && !f.flying && !f.awayAtMate && !f.binGag && !f.guestVisiting && !f.mascotOff && !f.fullscreen;
}

void awayBook::note(const std::string& text, std::chrono::milliseconds idle) {
  if (idle < kAwayIdle || notes.size() >= maxNotes) return;
  notes.push_back(text);
}

awayBook::back awayBook::step(std::chrono::milliseconds idle, bool postAllowed) {
  // Idle between 5 and 600 s changes nothing; e.g. idle 700 s, then a frame at 2 s, returns the
  // notes' way once and clears wasAway even with no notes.
  if (idle > 600s) {
    wasAway = true;
    return back::none;
  }
  if (!wasAway || idle >= 5s) return back::none;
  wasAway = false;
  if (notes.empty()) return back::none;
  return postAllowed ? back::post : back::card;
}
