// Hearts and the panel mascot's pose: tables over the pure rules.
#include <gtest/gtest.h>

#include "pet/petting.h"

namespace {

using namespace std::chrono_literals;

// A scripted random source: unit() gives 0.5 (no spread), intn(n) gives k.
walkRand fixed(int64_t k) {
  walkRand r;
  r.intn = [k](int64_t) { return k; };
  r.unit = [] { return 0.5; };
  return r;
}

TEST(Hearts, AtMostThirtyTheNewestKept) {
  std::vector<heart> hs;
  petClock::time_point t0{};
  addHearts(hs, 20, pxRect{10, 20, 55, 56}, 4, t0, fixed(0));
  addHearts(hs, 15, pxRect{10, 20, 55, 56}, 4, t0 + 1ms, fixed(0));
  ASSERT_EQ(hs.size(), 30u);
  // the first five of the first 20 went
  size_t fromFirst = 0;
  for (const heart& h : hs) fromFirst += h.born == t0;
  EXPECT_EQ(fromFirst, 15u);
  EXPECT_EQ(hs.back().born, t0 + 1ms);
  // centred over the mascot, starting 4 px below its top
  EXPECT_DOUBLE_EQ(hs[0].x, 32.5);
  EXPECT_DOUBLE_EQ(hs[0].y, 24);
  EXPECT_DOUBLE_EQ(hs[0].vx, 0);
}

TEST(Hearts, LiveOnePointFourSeconds) {
  std::vector<heart> hs;
  petClock::time_point t0 = petClock::time_point{} + 10s;
  addHearts(hs, 1, pxRect{0, 0, 40, 40}, 4, t0, fixed(100));  // born 100 ms back
  static const struct {
    std::chrono::milliseconds at;
    bool alive;
  } cases[] = {{0ms, true}, {1200ms, true} /* 1.3 s into its life */, {1300ms, true} /* exactly 1.4 s */,
               {1301ms, false}};
  for (const auto& c : cases) {
    std::vector<heart> copy = hs;
    ageHearts(copy, t0 + c.at);
    EXPECT_EQ(copy.size(), c.alive ? 1u : 0u) << c.at.count();
  }
  // it rises 45 px a second and drifts by vx · 40 px a second, unscaled
  heart h;
  h.x = 100;
  h.y = 50;
  h.vx = 0.25;
  EXPECT_EQ(heartAt(h, 1.0, 45), (pxPoint{110, 5}));
  EXPECT_EQ(heartAt(h, 0.0, 90), (pxPoint{100, 50}));
}

TEST(Pose, EyesFollowTheCursorWithUnevenThresholds) {
  static const struct {
    int32_t dx, dy;
    double scale;
    bool follow;
    int lookX, lookY;
  } cases[] = {
      {0, 0, 1, true, 0, 0},
      {41, 0, 1, true, 1, 0},
      {40, 0, 1, true, 0, 0},
      {-41, 0, 1, true, -1, 0},
      {0, -41, 1, true, 0, -1},  // above: 40
      {0, 50, 1, true, 0, 0},    // below: 60, so 50 stays level
      {0, 61, 1, true, 0, 1},
      {0, 61, 1.5, true, 0, 0},   // 60 px scaled to 90
      {0, 91, 1.5, true, 0, 1},
      {500, 500, 1, false, 0, 0},  // animEyes off or powerSave on
  };
  for (const auto& c : cases) {
    poseIn in;
    in.eyesFollow = c.follow;
    in.cursorDx = c.dx;
    in.cursorDy = c.dy;
    in.scale = c.scale;
    poseOut o = mascotPose(in);
    EXPECT_EQ(o.lookX, c.lookX) << c.dx << "," << c.dy << " at " << c.scale;
    EXPECT_EQ(o.lookY, c.lookY) << c.dx << "," << c.dy << " at " << c.scale;
  }
}

TEST(Pose, HopDanceHappyAndChewing) {
  petClock::time_point now = petClock::time_point{} + 100s;
  static const struct {
    const char* what;
    std::chrono::milliseconds hopAgo;
    bool dancing, happy, chewing;
    int64_t unixMs;
    int32_t dx, dy;
    bool mouthOpen, eyesShut;
  } cases[] = {
      {"at rest", 10s, false, false, false, 0, 0, 0, false, false},
      {"top of the hop", 225ms, false, false, false, 0, 0, -10, false, false},
      {"hop over", 450ms, false, false, false, 0, 0, 0, false, false},
      // t / 140 = 1 (odd): left; |sin(140/140 · π/2)| · 5 = 5
      {"dance, odd beat", 10s, true, true, false, 140, -3, -5, false, false},
      {"dance, even beat", 10s, true, true, false, 280, 3, 0, false, false},
      {"chewing, mouth open", 10s, false, false, true, 149, 0, 0, true, true},
      {"chewing, mouth shut", 10s, false, false, true, 150, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    poseIn in;
    in.now = now;
    in.unixMs = c.unixMs;
    in.hopAt = now - c.hopAgo;
    if (c.dancing) in.danceUntil = now + 1s;
    if (c.happy) in.happyUntil = now + 1s;
    if (c.chewing) in.chewUntil = now + 1s;
    poseOut o = mascotPose(in);
    EXPECT_EQ(o.dx, c.dx) << c.what;
    EXPECT_EQ(o.dy, c.dy) << c.what;
    EXPECT_EQ(o.happy, c.happy) << c.what;
    EXPECT_EQ(o.mouthOpen, c.mouthOpen) << c.what;
    EXPECT_EQ(o.eyesShut, c.eyesShut) << c.what;
  }
}

}  // namespace
