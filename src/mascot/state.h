// The mascot's shared state in one record: what it is doing, its walk, the free pet's place, the
// window play, the toy ball, a visit at a team mate's, the adventure and the figure's moments;
// beside it the held or thrown mascot's flight. Every part of the program reads the mascot from
// here, and "is it free, busy or away" has one answer (mascotAvailability). GUI thread only; no
// Windows headers, so the rules that read it are tested without a window.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/clock.h"
#include "mascot/physwalk.h"

// What the figure itself is doing; one at a time.
enum class mascotActivity : uint8_t {
  home,     // in the panel, or the free pet at its place
  walking,  // a walk runs (stroll, plain walk, planned walk)
  grabbed,  // held by the mouse
  flying,   // flying after a throw
};

// The play on another window.
enum class winPlayKind : uint8_t { none, climb, perch, hang, fall };
// "climb", "perch", "hang", "fall"; "" for none.
const char* winPlayName(winPlayKind k);

// The running adventure (game/advrules.h).
enum class adventureKind : uint8_t { none, ufo, post };
// "ufo", "post"; "" for none.
const char* adventureName(adventureKind k);

// The Recycle Bin gag (pet/trashbin.h): the mascot sits inside.
enum class binGagPhase : uint8_t { none, inside };

// Where the toy ball is.
enum class ballPhase : uint8_t {
  inPanel,  // lies in the panel
  held,     // held by the mouse
  flying,
  lying,    // on the desktop, waiting to be fetched
  carried,  // carried home by the mascot
};

struct mascotRecord {
  mascotActivity activity = mascotActivity::home;
  winPlayKind winPlay = winPlayKind::none;
  ballPhase ball = ballPhase::inPanel;
  std::string awayAt;         // the team mate the mascot visits; "" at home
  // The running adventure, its phase (1..5 of the UFO while the mascot is away in it) and when
  // that phase began.
  adventureKind adventure = adventureKind::none;
  int adventurePhase = 0;
  steadyTime adventurePhaseStart{};
  bool adventureFromLeft = false;  // the UFO and the postman come in from the left
  double ufoAwaySecs = 20;         // the UFO's fly-around
  bool ufoInvited = false;         // the invitation has been said
  steadyStamp awayCardUntil;       // the card of what happened while the user was away shows until then
  binGagPhase binGag = binGagPhase::none;
  bool guestVisit = false;  // a team mate's mascot visits here (team/teamwin.h)
  // A trick shows until trickUntil (pet/tricks.h) and a nap lasts until napUntil (pet/needs.h);
  // a team mate's prank blacks the screen out until prankUntil, none without one (team/prank.h).
  steadyTime trickUntil{}, napUntil{};
  std::optional<steadyTime> prankUntil;

  // The running walk (strolls, plain walks, pet mode, window play and the grab start, replace or
  // break it off) with the walker's current position (walk.pos).
  walkRun walk;
  int walkerW = 0, walkerH = 0;  // the walker window's size
  bool faceLeft = false;         // the mascot looks to the left
  bool climbing = false;         // the current segment is a climb and still moving
  int perchIndex = -1;           // the route point the walk perches at, -1 for none
  bool atPerch = false, perchSaid = false;
  steadyStamp lastWalkAt;  // the last stroll started by startWalk

  // The free pet's resting place (valid while petPlaced), and when it may next do something.
  pxPoint petPos;
  bool petPlaced = false;
  steadyTime petNextAct{};

  // The figure's moments: its hop starts (0.45 s), it looks happy, sways in a dance and chews
  // until then; the last poke, stroke or grab, and the last heart of a stroke.
  steadyTime hopAt{}, happyUntil{}, danceUntil{}, chewUntil{};
  steadyStamp lastPetted, lastPetHeart;
  // A press on the mascot, in the panel or on the walker, turns into a grab when held or moved.
  bool dragArmed = false;
};
extern mascotRecord mascot;

// The held or thrown mascot: the walker's top-left, kept in fractions between frames, and while it
// flies its velocity (px/s), bounces, the x it was thrown from and the time of the last step. Once
// it comes to rest it lies dizzy until restUntil, which is zero while it flies.
struct flightRecord {
  double x = 0, y = 0;
  double vx = 0, vy = 0;
  int bounces = 0;
  double startX = 0;
  steadyTime lastFrame{}, restUntil{};
};
extern flightRecord thrown;

// The UFO adventure holds the mascot (phases 1 to 5).
bool onUfoTrip(const mascotRecord& m);

enum class mascotAvail : uint8_t {
  free,  // at rest in the panel or at the free pet's place
  busy,  // here but occupied: walking, held, flying after a throw, playing on a window
  away,  // not here: at a team mate's, on the UFO trip, in the Recycle Bin
};
mascotAvail mascotAvailability(const mascotRecord& m);
inline bool mascotFree() { return mascotAvailability(mascot) == mascotAvail::free; }

// An adventure runs or the away card shows.
bool adventureRunning(const mascotRecord& m, steadyTime now);
inline bool adventureRunning() { return adventureRunning(mascot, steadyNow()); }
