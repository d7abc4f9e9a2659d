/*
 * Decides each frame's walker look from mascotRecord and walkerIn without drawing anything.
 * walkerShows first chooses trick, empty or figure. For a figure, walkerLookAt layers pose, frame
 * and effects, and each later step may override an earlier one: the walk defaults and perch wave,
 * then grab, site romp, news or anger, flight, facing, climbing, the idle pet, window play and
 * finally the dance. It then fills in the overlays, the bubbles and the dizzy stars; emotionFor
 * ranks the idle pet's mood bubble.
 */
#include "mascot/walkerlook.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "mascot/winplayrules.h"

std::string emotionFor(const emotionFacts& f, int mood) {
  // With feelings off, only the jump pose yields a bubble.
  if (!f.feelings) return mood == poseJump ? "alert" : "";
  if (f.timed) return f.shown;
  if (!f.pendingSign.empty()) return f.pendingSign;
  // Example: with feelings on, nothing timed, no pending sign and a failure, the result is
  // "angry", even when mood is poseJump.
  if (f.failed) return "angry";
  if (mood == poseJump) return "alert";
  if (f.tired) return "sweat";
  if (mood == poseHappy && f.recentDone) return "music";
  return "";
}

bool walkerIdle(const mascotRecord& m, bool petMode) {
  // Idle means the free pet in pet mode while mascotAvailability reports free.
  return petMode && mascotAvailability(m) == mascotAvail::free;
}

walkerLook::kind walkerShows(const mascotRecord& m, bool petMode, bool trick) {
  bool idle = walkerIdle(m, petMode);
  if (idle && trick) return walkerLook::kind::trick;
  // At home with no free pet and no window play, the walker draws nothing.
  if (m.activity == mascotActivity::home && !idle && m.winPlay == winPlayKind::none) return walkerLook::kind::empty;
  return walkerLook::kind::figure;
}

walkerLook walkerLookAt(const mascotRecord& m, const walkerIn& in) {
  using act = mascotActivity;
  walkerLook look;
  look.what = walkerShows(m, in.petMode, in.trick);
  if (look.what != walkerLook::kind::figure) return look;
  bool idle = walkerIdle(m, in.petMode);

  int u = in.unit;
  int64_t sinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(in.now - m.walk.start).count();
  int64_t ms = steadyMs(in.now);
  // The walk frame advances every 140 ms of walk time.
  int frame = int(sinceStart / 140);
  // The walk itself hops the window: the pose never lifts the body while out.
  petFX fx;
  fx.still = true;
  int pose = poseWalk;
  if (m.atPerch) {
    pose = poseHappy;
    // The arm alternates between 1 and 2 every three frames (420 ms).
    fx.arm = (frame / 3) % 2 + 1;  // waves
  }
  bool walking = m.activity == act::walking;
  if (m.activity == act::grabbed) {
    pose = in.grab.pose;
    frame = in.grab.frame;
    fx = in.grab.fx;
  } else if (in.siteRomp) {
    pose = poseHappy;
    fx.happy = true;
    fx.arm = int(ms / 180 % 2) + 1;
  } else if (walking && in.important) {
    pose = poseHappy;
    fx.happy = true;
    fx.arm = int(ms / 200 % 2) + 1;
  } else if (walking && in.angry) {
    pose = poseJump;
    fx.mouthOpen = (ms / 200) % 2 == 0;
    frame = int(ms / 120);
  }
  // Dizziness requires flying and now < restUntil, so it starts only after landing sets restUntil.
  look.dizzy = m.activity == act::flying && in.now < in.throwRestUntil;
  if (m.activity == act::flying) {
    pose = poseJump;
    fx.mouthOpen = true;
    if (look.dizzy) {
      pose = poseHappy;
      fx.eyesShut = true;
    }
  }
  // A grabbed mascot keeps the look direction from its grab effects.
  if (m.activity != act::grabbed) fx.lookX = m.faceLeft ? -1 : 1;
  if (m.climbing) {
    fx.lookX = 0;
    fx.arm = frame % 2 + 1;
  }
  if (idle) {
    // The free pet at rest: its mood may lift the body, and the facing is dropped.
    pose = in.mood;
    fx = in.idleLayer;
    if (in.napping) {
      pose = poseRest;
      fx.eyesShut = true;
    }
    double s = std::chrono::duration<double>(in.now - in.hopAt).count();
    // A half sine over 0.45 s lifts the body by up to 3u at 0.225 s; with u = 3 that is 9 px.
    if (s >= 0 && s < 0.45) fx.dy -= int(std::sin(std::numbers::pi * s / 0.45) * 3 * u);
    if (in.now < in.happyUntil) fx.happy = true;
    frame = int(in.tick);
  }
  if (m.winPlay != winPlayKind::none && !walking) {
    // Window play clears every earlier effect and sets its own pose, but not during a walk.
    fx = petFX{};
    wearWinPose(winPoseFor(m.winPlay, ms), fx, pose);
  }
  // The dance runs last, so it may override any earlier choice.
  if (in.dance) in.dance(fx, pose, frame);

  look.pose = pose;
  look.frame = frame;
  look.fx = fx;
  look.walking = walking;
  look.faceLeft = m.faceLeft;
  if (m.activity == act::home) look.tool = in.tool;
  look.tired = in.tired;
  look.nightcap = in.offline;
  look.napZzz = in.napping && idle;
  look.ball = m.ball == ballPhase::carried;

  int tick = int(ms / 140);
  if (in.siteRomp) {
    static const char* const romp[] = {"heart", "sparkle", "music"};
    // The romp bubble cycles through three names, one every 900 ms.
    look.outing = {romp[(ms / 900) % 3], tick};
  } else if (m.activity != act::home && in.important) {
    look.outing = {"sparkle", tick};
  } else if (walking && in.angry) {
    look.outing = {"angry", tick};
  }
  if (idle) look.mood = {emotionFor(in.feelings, pose), int(in.tick)};
  if (look.dizzy) {
    double s = double(ms) / 1000.0;
    for (int k = 0; k < 3; k++) {
      double a = 5 * s + 2.1 * k;
      // Three stars 2.1 rad apart circle at 5 rad/s on an ellipse 6u wide and 1.5u high, centred
      // at (7u, −2u) from the body.
      look.stars[size_t(k)] = {int32_t(7 * u + int(std::cos(a) * 6 * u)), int32_t(-2 * u + int(std::sin(a) * 1.5 * u))};
    }
  }
  return look;
}
