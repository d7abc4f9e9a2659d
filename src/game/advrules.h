// The adventures' rules on given times: the UFO's and the postman's phases, the user's UFO
// commands, when a UFO comes by itself, and the away notes. No window and no clock, so they are
// tested with made-up times. The running adventure lives in the mascot's record.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "mascot/state.h"

// What happens at a step of an adventure (the glue turns it into speech, sounds and windows).
enum class advEvent {
  invite,       // the UFO asks to take the mascot along
  beamUp,       // phase 1: the mascot goes up (hidden)
  abducted,     // phase 3: the saucer flies around; the toast
  ufoReturns,   // phase 4
  beamedDown,   // phase 6: the mascot is back
  ufoGone,      // the UFO adventure is over
  postArrived,  // the postman stands by the mascot
  letter,       // the letter arrived: the away card
  postGone,     // the postman has left
};

// Seconds the current phase has run.
double advSeconds(const mascotRecord& m, steadyTime now);
// Starts kind at now; the two draws in [0, 1) give the direction and the UFO's time away.
void advStart(mascotRecord& m, adventureKind kind, steadyTime now, double random01a, double random01b);
// One frame: at most one change of phase (the phase clock restarts with it). The events in order.
std::vector<advEvent> advStep(mascotRecord& m, steadyTime now);

// The UFO commands; false (nothing changed) outside their phases.
bool advKeep(mascotRecord& m, steadyTime now);    // phase 0 or 1: the UFO leaves without the mascot
bool advGo(mascotRecord& m, steadyTime now);      // phase 0: the invitation ends on the next frame
bool advRecall(mascotRecord& m, steadyTime now);  // phase 2 or 3: the UFO comes back at once
bool advRadio(mascotRecord& m);                   // phase 2 or 3: the phase lasts 5 s longer

// Whether a UFO comes by itself now.
struct autoUfoFacts {
  bool noAdventures = false, powerSave = false;
  bool due = true;  // now is after the next planned UFO
  std::chrono::milliseconds idle{0};
  bool menuOpen = false, mouseMode = false, walking = false, held = false, flying = false, awayAtMate = false;
  bool binGag = false, guestVisiting = false, mascotOff = false;
  bool fullscreen = false;  // a full-screen program or a presentation is in front
};
bool autoUfoDue(const autoUfoFacts& f);

// Notes for the away card, kept while the user is away (at most 12), and the return.
struct awayBook {
  static constexpr size_t maxNotes = 12;
  std::vector<std::string> notes;
  bool wasAway = false;
  // Keeps text when the user has been idle for 300 s or more and fewer than 12 notes are held.
  void note(const std::string& text, std::chrono::milliseconds idle);
  enum class back { none, post, card };
  // Each frame: idle over 600 s marks an absence; the first frame under 5 s after one says how
  // the notes are shown (the postman when an adventure may start, else the card at once).
  back step(std::chrono::milliseconds idle, bool postAllowed);
};
