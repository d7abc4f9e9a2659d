// The mascot's tricks without a window: the table, and how each moves, turns and poses the
// mascot at a moment of the trick.
#pragma once
#include <string>
#include <string_view>

struct trickDef {
  const char* icon;
  double dur;  // seconds
  const char* line;
};
// The trick of that name; an unknown name plays 1.6 s with "Tadaa!" ("✨").
trickDef trickLookup(std::string_view name);
// The trick names in the table's order (twelve).
extern const char* const trickNames[12];

// 0.5 - 0.5 cos(pi p), p clamped to 0..1.
double easeInOut(double p);

// One frame of a trick: shift, turn and squeeze of the body (px at unit u), its leg pose, step
// and face.
struct trickFrame {
  double sx = 0, sy = 0;  // px
  double angle = 0;       // radians about the body's centre
  double xScale = 1;
  int legPose = 3;  // 1 walking legs, 3 hopping
  int frame = 0;
  int lookX = 0, lookY = 0, arm = 0;
  bool happy = true, eyesShut = false;
};
// t seconds into the trick of that name lasting dur seconds.
trickFrame trickFrameAt(std::string_view name, double t, double dur, int u);
