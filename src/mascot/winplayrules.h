// The free pet's play on other windows as pure rules: which window it climbs, and one animation
// frame of the climb, perch, hang and fall. Windows are opaque handles; their rectangles, the
// window lists, the clock, the random source and the floor come in as arguments, so every rule
// runs without a window. windowplay.h binds them to the desktop. GUI thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mascot/physwalk.h"
#include "mascot/pose.h"
#include "mascot/state.h"

// ---- which windows may be climbed

// What climbableFrom needs to know of one top-level window.
struct winFacts {
  bool visible = false, iconic = false, cloaked = false;
  uint64_t style = 0;
  pxRect dwmFrame, windowRect;  // dwmFrame.right == 0: the window manager gave no bounds
};

// The frame rectangle and whether the pet may climb the window: visible, not minimised, both
// caption bits, not cloaked, at least sc(300) × sc(200). The rectangle is all zero for an
// invisible, minimised, captionless or cloaked window; a small one keeps its rectangle.
std::pair<pxRect, bool> climbableFrom(const winFacts& f, const walkGeom& g);

constexpr size_t maxClimbCandidates = 8;

// One step of the top-level enumeration (topmost first): appends a climbable window; false once
// the eighth is held, which ends the enumeration.
bool addClimbCandidate(std::vector<const void*>& cands, const void* wnd, bool climbable);

// Whether no window above `wnd` in the z order covers r extended upward by walkerH. False when
// wnd is not among the perch windows of the lists.
bool windowInFront(const perchLists& lists, const void* wnd, const pxRect& r, int32_t walkerH);

// The desktop as the candidate choice reads it.
struct climbWindows {
  std::function<std::pair<pxRect, bool>(const void*)> rectOf;  // the climbable rectangle, read afresh
  std::function<bool(size_t, const pxRect&)> inFront;          // windowInFront of candidate i on fresh lists
};

struct climbChoice {
  const void* wnd = nullptr;
  pxRect rect;
  int side = 1;       // -1 the window's left edge, 1 its right edge
  int32_t x = 0;      // the walker's left edge at the foot of that side
};

// Picks one of the candidates (indexes into cands are what inFront gets) in front with room above and below it inside `work` (and not more
// than sc(50) beyond its sides), and the side to climb. Draws Intn(count), then Intn(2).
std::optional<climbChoice> chooseClimb(const std::vector<const void*>& cands, const climbWindows& w,
                                       const pxRect& work, const walkGeom& g, const walkRand& rnd);

// ---- the play, frame by frame

using winClock = walkClock;

// The window play besides its mode (mascot.winPlay), which the rest of the mascot reads on its own.
struct winPlayState {
  const void* wnd = nullptr;  // the window played with
  pxRect rect;                // its frame as last seen
  int side = 1;               // -1 left edge, 1 right edge
  winClock::time_point t0{};  // the mode began; while falling, the last fall step
  winClock::time_point until{};  // the perch or hang ends
  double fallSpeed = 0;       // px/s downward
  int32_t perchOffset = 0;    // the walker's left relative to the window's left while perching
  int32_t climbStartY = 0;    // the walker's top when the climb began
  steadyStamp movedSaidAt;  // the last line about the window moving under the pet
};

// What a frame needs from outside.
struct winPlayIn {
  bool petMode = true;
  bool held = false;                 // grabbed or flying after a throw
  std::pair<pxRect, bool> win;       // the played window's climbable rectangle this frame
  walkGeom g;
  std::function<int32_t(int32_t)> floorAt;  // the walker's top on the floor under x
};

struct winLine {
  std::string text;  // German; shown translated when the interface is English
  double secs = 0;
  bool operator==(const winLine&) const = default;
};

// What the caller carries out after a step, in this order: the lines, the sound, the hop, the
// next activity time, the walker move.
struct winPlayOut {
  std::vector<winLine> lines;
  bool land = false;  // play the sound "land"
  bool hop = false;   // the mascot hops now
  bool kick = false;  // wake the animation timer
  std::optional<winClock::time_point> nextAct;  // the pet's next random activity
  bool move = false;  // move the walker to the pet's position
};

// The pet lets go: mode fall from now with no speed, saying text for 2 s.
void beginWinFall(winPlayKind& mode, winPlayState& st, const std::string& text, winClock::time_point now,
                  winPlayOut& out);

// The walk to the window's side ended at `end`: the climb starts when the window is still
// climbable (win), else the pet just stands there.
winPlayOut arriveAtWindow(winPlayKind& mode, winPlayState& st, pxPoint& pos, pxPoint end,
                          const std::pair<pxRect, bool>& win, winClock::time_point now, const walkRand& rnd);

// One animation frame of the play; pos is the free pet's position.
winPlayOut winPlayFrame(winPlayKind& mode, winPlayState& st, pxPoint& pos, const winPlayIn& in,
                        winClock::time_point now, const walkRand& rnd);

// The figure's pose in a mode; `set` false leaves the figure alone.
struct winPose {
  bool set = false;
  mascotPose pose = poseRest;
  int arm = 0;        // 0 leaves the arm as it is
  int lookY = 0;      // 0 leaves the eyes as they are
  bool mouthOpen = false, still = false;
  bool operator==(const winPose&) const = default;
};
winPose winPoseFor(winPlayKind mode, int64_t unixMs);
// Puts a set pose on the figure: its pose and the fields it names.
void wearWinPose(const winPose& p, petFX& fx, int& pose);

// The lines, German.
extern const std::vector<std::string> climbStartLines, perchLines, perchFallLines, hangLines, windowMovedLines;
extern const char* const lostWindowLine;  // "Huch! Wo ist das Fenster hin?"
extern const char* const letGoLine;       // "Loslassen!"
