// The rules of the walk driver, the ladder and the news freeze, apart from the windows.
//
// Pure: the running walk (walkRun), the clock, the scale and the random source come in as
// arguments; walker.cpp and ladder.cpp apply the results to the real windows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mascot/physwalk.h"

// =====================================================================================
// plain walks
// =====================================================================================

// Starts a plain walk along pts at v px/s: every segment moves at least 0.5 s and rests 0.15 s.
// With fewer than two points run is left as it was and false is returned.
bool plainWalk(walkRun& run, const std::vector<pxPoint>& pts, std::function<void(int32_t, int32_t)> done,
               int32_t v, walkClock::time_point now);

// c²(3 − 2c): a smooth start and stop over 0..1.
inline double smoothstep(double c) { return c * c * (3 - 2 * c); }

// One frame of the running walk at t seconds since its start.
struct walkFrame {
  bool ended = false;   // t reached the last end time
  size_t seg = 0;       // the current segment (1 .. points-1)
  double e = 0, L = 0;  // seconds into the segment, and its moving time
  bool moving = false;  // e < L
  pxPoint pos;          // where the walker stands, truncated toward zero
  bool faceLeft = false;
};
// faceLeft is the facing so far: a planned vertical segment keeps it, a plain one faces right.
walkFrame walkFrameAt(const walkRun& run, double t, bool faceLeft, const walkGeom& g);

// =====================================================================================
// the ladder
// =====================================================================================

struct ladderState {
  bool climbing = false;  // the ladder climb `segment` was counted
  size_t segment = 0;
  steadyStamp saidAt;  // the last ladder line
};

struct ladderStep {
  bool show = false;               // show the ladder centred on cx from top to bottom
  int32_t cx = 0, top = 0, bottom = 0;
  bool count = false;              // count one "ladderClimbs"
  bool announce = false;           // say the ladder line
  bool climbing = false;           // result: a ladder climb is moving
};

// The ladder for segment i of the walk; moveDone: the mascot rests at the end of segment i.
ladderStep ladderPhaseStep(const walkRun& run, size_t i, bool moveDone, ladderState& st, const walkGeom& g,
                           walkClock::time_point now);

// =====================================================================================
// the freeze for news
// =====================================================================================

struct newsPause {
  bool paused = false;
  walkClock::time_point pausedAt{};
};

struct newsIn {
  bool talking = false;   // the free pet speaks
  bool news = false;      // now before importantUntil
  bool signUp = false;    // a sign shows
  int64_t unixMs = 0;
};

// True while the walk is frozen; a resumed walk's start moves on by the frozen time. y receives
// the walker's top while frozen (the mascot jumps for attention while news shows without a sign).
bool newsPauseStep(walkRun& run, newsPause& st, const newsIn& in, walkClock::time_point now, int32_t u,
                   int32_t& y);

// =====================================================================================
// pixels
// =====================================================================================

// A 32-bit top-down pixel buffer of 0x00RRGGBB values (a DIB section's bits).
struct pixView {
  uint32_t* px = nullptr;
  int32_t w = 0, h = 0;
  // Fills [l, r) × [t, b), clipped, with a COLORREF (0x00BBGGRR).
  void rect(int64_t l, int64_t t, int64_t r, int64_t b, uint32_t colorref) const;
  void fill(uint32_t colorref) const { rect(0, 0, w, h, colorref); }
  uint32_t at(int32_t x, int32_t y) const;  // as COLORREF
};

// The colour of every layered window that shows through.
constexpr uint32_t colorKey = 0xFF00FF;

// Each mapped letter of row i at byte j paints a scale × scale square at column j (or mirrored).
void drawRows(const pixView& v, int64_t x, int64_t y, int32_t scale, const std::vector<std::string>& rows,
              const std::vector<std::pair<char, uint32_t>>& colours, bool mirror);

// The ladder of w × h at unit u: rails, their shading and the rungs on the colour key.
void paintLadderPx(const pixView& v, int32_t u);
