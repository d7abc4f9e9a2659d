// The mascot figure's poses, by name. No Windows headers: the pure rules that pick a pose
// (window play, the walker's decision) use them too.
#pragma once

// Any other value draws open eyes and a smile without lift.
enum mascotPose : int { poseRest = 0, poseWalk = 1, poseJump = 2, poseHappy = 3 };
