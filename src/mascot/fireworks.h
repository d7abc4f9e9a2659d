// Fireworks and paper-plane parcels as state and pixels, apart from the effects window.
// Pure: the clock, the scale, the random source and what happens on arrival come in as arguments.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "mascot/matelook.h"
#include "mascot/physwalk.h"
#include "mascot/walkdrive.h"

using scaleFn = std::function<int32_t(int64_t)>;  // S(n): n · dpiScale + 0.5, truncated

// =====================================================================================
// fireworks
// =====================================================================================

struct rocket {
  double x = 0, y0 = 0, y1 = 0;
  walkClock::time_point start{};  // may lie in the future
  double dur = 1;
  uint32_t col = 0;
};

struct spark {
  double x = 0, y = 0, vx = 0, vy = 0;
  uint32_t col = 0;
  walkClock::time_point born{};
  double life = 1;
};

struct fireworksShow {
  std::vector<rocket> rockets;
  std::vector<spark> sparks;
  bool busy() const { return !rockets.empty() || !sparks.empty(); }
  // What flies at once, however many shows come: two shows' rockets, and sparks for about two
  // shows' bursts in the air together.
  static constexpr size_t maxRockets = 14, maxSparks = 1000;
};

extern const std::vector<uint32_t> fireworkColours;

// Seven rockets over an area of w × h, started 450 ms apart (plus up to 249 ms each); false, and
// nothing added, when they would pass maxRockets.
bool addRockets(fireworksShow& s, walkClock::time_point now, int32_t w, int32_t h, const walkRand& rnd);
// Drops spent sparks, then bursts and trails up to now; sparks beyond maxSparks are left out.
// Returns how many bursts want a "boom".
int updateFireworks(fireworksShow& s, walkClock::time_point now, const walkRand& rnd, const scaleFn& S);
// The height of a rocket at age a: it slows down towards the top.
double rocketHeight(const rocket& r, double a);
// Draws rockets and sparks; drawn, when given, is told every rectangle drawn.
void drawFireworks(const fireworksShow& s, walkClock::time_point now, const pixView& v, const scaleFn& S,
                   const std::function<void(const pxRect&)>& drawn = {});

// =====================================================================================
// paper-plane parcels
// =====================================================================================

struct planeJob {
  std::string from;   // the sender's display name
  std::string attID;  // the parcel's id in the inbox
  bool firework = false;
  teamLook look;  // the sender's mascot, drawn on board
  // Hands the parcel to the inbox when it lands (set by whoever queues the plane).
  std::function<void(const planeJob&)> deliver;
};

// Planes waiting to fly. A parcel goes into the inbox only when its plane lands, so its card and
// the card's 15 s come with the parcel the user sees on the ground.
struct planeQueue {
  std::deque<planeJob> jobs;
  static constexpr size_t maxWaiting = 3;
};
// Queues the plane while fewer than three wait; false when it is dropped. The caller holds the
// queue's lock.
bool queuePlaneJob(planeQueue& q, const planeJob& job);

struct planeFlight {
  planeJob cur;
  bool flying = false, fromRight = false;
  walkClock::time_point start{};
  bool falling = false;  // a dropped parcel falls or lies on the ground
  bool landed = false;
  double parcelX = 0, parcelY0 = 0, parcelY = 0;
  walkClock::time_point dropAt{}, landAt{};
};

struct planeArea {
  int32_t w = 0, h = 0;
  int32_t targetX = 0;  // where the parcel should drop, area coordinates
  scaleFn S;
};

// The plane's top-left at now.
realPoint planePos(const planeFlight& f, walkClock::time_point now, const planeArea& a);
// The drop target: the overlay's centre unless within S(40) of an edge, then the middle.
int32_t parcelTarget(int32_t overlayCentre, const planeArea& a);

enum class planeEvent { none, dropped, landed };
// Advances the flight and the parcel; the events of this frame, in order.
std::vector<planeEvent> updatePlaneFlight(planeFlight& f, walkClock::time_point now, const planeArea& a);
// Starts the next flight from the queue unless one runs; false when nothing started.
bool startPlaneFlight(planeFlight& f, planeQueue& q, walkClock::time_point now, bool fromRight);
bool planeBusy(const planeFlight& f);

extern const std::vector<std::string> planeRows, chuteRows, parcelRows;
extern const std::vector<std::pair<char, uint32_t>> planeColours, chuteColours, parcelColours;
// The plane (no banner, no rider) and its propeller; the parcel under it until dropped.
void drawPlanePx(const planeFlight& f, walkClock::time_point now, const planeArea& a, const pixView& v);
void drawParcelPx(const planeFlight& f, const planeArea& a, const pixView& v);
// The box the falling or landed parcel with its chute takes (empty while none falls).
pxRect parcelBox(const planeFlight& f, const planeArea& a);
