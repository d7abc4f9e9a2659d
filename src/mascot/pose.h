// The mascot figure's poses, by name. No Windows headers: the pure rules that pick a pose
// (window play, the walker's decision) use them too.
#pragma once

// Any other value draws open eyes and a smile without lift.
enum mascotPose : int { poseRest = 0, poseWalk = 1, poseJump = 2, poseHappy = 3 };

// One drawing's adjustments of the figure, filled by the effects before the call.
struct petFX {
  int dx = 0, dy = 0;        // offset in screen pixels
  int lookX = 0, lookY = 0;  // eye offset in body cells, only while the eyes are open
  bool happy = false;        // forces pose 3
  bool eyesShut = false;
  bool mouthOpen = false;
  int arm = 0;               // 0 none, 1 raised, 2 lowered
  bool still = false;        // no lift of the body, whatever the pose
  bool operator==(const petFX&) const = default;
};
