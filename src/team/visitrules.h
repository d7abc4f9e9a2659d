// The rules of guests and throws between team mates, without a window: the trajectory text, the
// throw text, the guest's entry, walk and flight, its rest time, the release of a held guest, the
// pet commands' wire form and what the owner's away timer does with the host's notes.
//
// Pure: the work area, the scale s, the unit sizes and now come in as arguments, so every rule is
// checked on made-up screens. teamwin.cpp, teamthrow.cpp and teamcmd.cpp feed them the desktop.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "mascot/physwalk.h"
#include "pet/flight.h"

// Entry trajectory, relative to the receiving work area: yf the centre's height as a fraction of
// its height, vx and vy in widths and heights per second.
struct trajIn {
  double yf = 0, vx = 0, vy = 0;
  bool operator==(const trajIn&) const = default;
};

// A mate's speeds beyond this many screen widths or heights per second are refused: the fastest
// release (4000 px/s at the largest scale) on the narrowest screen stays far below it.
inline constexpr double kTrajSpeedMax = 100;

// "|t:%.3f,%.3f,%.3f" from the centre height cy and the velocity (px/s) against the work area;
// empty for an area without width or height or a velocity that is not finite.
std::string trajTextIn(const pxRect& wa, double cy, double vx, double vy);
// One part "t:yf,vx,vy": three finite numbers, 0 <= yf <= 1 and speeds within kTrajSpeedMax; text
// after the third number is ignored. Nothing for anything else.
std::optional<trajIn> parseTraj(std::string_view part);

// A received throw text: direction, owner and the further parts in any order.
struct throwIn {
  std::string dir;     // "left" or "right" as sent (anything else counts as "right")
  std::string owner;   // the mascot's owner; the sender when the text names none
  std::string fileID;  // "" when none (or not 16 hex digits)
  bool firework = false;
  std::optional<trajIn> traj;
  bool operator==(const throwIn&) const = default;
};
throwIn parseThrowText(std::string_view text, const std::string& sender);

// How often team mates may set off work here (a throw, a parcel): one mate at most `burst` times
// within `window`, all of them together at most `total` times, so made-up senders do not multiply
// it; beyond that the event is dropped. The table forgets quiet senders and holds at most `senders`
// of them.
struct senderRate {
  size_t burst = 3;
  steadyTime::duration window = std::chrono::seconds(60);
  size_t senders = 256;
  size_t total = 10;
  std::map<std::string, std::deque<steadyTime>> seen;
  std::deque<steadyTime> all;  // every admitted time within the window
  bool admit(const std::string& who, steadyTime now);
  void clear() { seen.clear(), all.clear(); }
};

// ---- the guest on the screen

// Sizes of the visit window for the scale s and the small font's line height.
struct visitBox {
  int w = 0, h = 0;
};
visitBox visitBoxFor(double s, int lineSmall, bool sign);
// The y at which a standing guest of height h rests.
double visitFloorIn(const pxRect& wa, int h, double s);

// Where the guest is and how it moves (window top-left, px/s).
struct guestMotion {
  double x = 0, y = 0, vx = 0, vy = 0, targetX = 0;
  bool operator==(const guestMotion&) const = default;
};

// The start of a visit: thrown guests fly in on the trajectory (or the default flight), others
// walk in from the side the coin picked (coinLeft) to the middle. mode is "flying" or "walk".
struct guestEntry {
  guestMotion m;
  std::string mode;
};
guestEntry visitEntry(const pxRect& wa, visitBox box, double s, bool thrown, bool fromLeft,
                      const std::optional<trajIn>& traj, bool coinLeft);

// One walking step towards targetX on the floor; true when it was already within 2 px (done).
bool walkStep(guestMotion& m, double floor, double s, double dt);
// The left edge a leaving guest heads for: off the side nearer its centre.
double leaveTargetX(const pxRect& wa, double x, int w);
// The rest before the guest leaves: 7 s, or with a note on its sign 15 s plus 1 s per 8 characters.
std::chrono::milliseconds restTime(const std::string& note);

// The flight in its steps: gravity and move; whether a guest the user threw went past a side wall
// fast enough to go on (the side, true for the left); then walls, ceiling and floor. land is true
// when it came to rest on the floor.
void guestFly(guestMotion& m, double s, double dt);
std::optional<bool> guestPassOn(const guestMotion& m, const pxRect& wa, int w, double s);
bool guestCollide(guestMotion& m, const pxRect& wa, visitBox box, double s, double dt);

// The velocity of a guest let go: the samples of the last 120 ms, each component within ±4000·s.
vel2 guestRelease(const sampleRing& r, steadyTime now, double s);

// The vertical offset of a dancing (until danceUntil) or hopping (from hopAt) guest: negative is up.
int guestDanceOffsetAt(int u, steadyTime now, int64_t unixMs, steadyTime danceUntil, std::optional<steadyTime> hopAt);

// ---- pet commands

// "cmd:verb|argument" read as verb and argument; a text without "|" is all verb.
std::pair<std::string, std::string> splitPetCmd(std::string_view text);

// The own mascot away at a mate's (GUI thread's copy in teamthrow.cpp).
struct awayRec {
  std::string name, id;  // empty name: at home
  steadyTime until{};
  bool left = false;
  bool operator==(const awayRec&) const = default;
};
// The host's notes "moved", "staying" and "left" from `from`: true when one changed the record.
bool awayNote(awayRec& a, const std::string& from, const std::string& verb, const std::string& arg, steadyTime now);
