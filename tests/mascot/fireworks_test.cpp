// Fireworks and paper-plane parcels on a fixed clock with a scripted random source.
#include "mascot/fireworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

const walkClock::time_point t0 = walkClock::time_point(std::chrono::seconds(1'800'000'000));
const scaleFn S1 = [](int64_t n) { return int32_t(n); };

// Every draw gives the same answers: unit() → u, intn(n) → min(i, n − 1).
walkRand fixedRand(double u, int64_t i) {
  return walkRand{[i](int64_t n) { return std::min(i, n - 1); }, [u] { return u; }};
}

TEST(Fireworks, SevenRocketsWithinThreeSeconds) {
  const struct {
    double r;
    int64_t i;
    double lastStart, dur;
  } cases[] = {
      {0.0, 0, 2.7, 0.9},      // earliest starts, shortest climbs
      {0.999, 249, 2.949, 1.2996},  // latest starts: still within about 3 s
  };
  for (const auto& c : cases) {
    fireworksShow s;
    addRockets(s, t0, 1000, 800, fixedRand(c.r, c.i));
    ASSERT_EQ(s.rockets.size(), 7u);
    double last = std::chrono::duration<double>(s.rockets.back().start - t0).count();
    EXPECT_NEAR(last, c.lastStart, 1e-9);
    for (const auto& k : s.rockets) {
      EXPECT_NEAR(k.dur, c.dur, 1e-9);
      EXPECT_GE(k.x, 120);
      EXPECT_LT(k.x, 880);
      EXPECT_EQ(k.y0, 800);
    }
  }
}

TEST(Fireworks, BurstAtExactlyItsDurationAndSparksExpire) {
  fireworksShow s;
  rocket r{.x = 500, .y0 = 800, .y1 = 200, .start = t0, .dur = 1.0, .col = 0x5A5AFF};
  s.rockets.push_back(r);
  walkRand rnd = fixedRand(0.5, 1);  // no trail (intn(2) = 1), no white sparks, no boom
  EXPECT_EQ(updateFireworks(s, t0 + 999ms, rnd, S1), 0);
  EXPECT_EQ(s.rockets.size(), 1u);
  EXPECT_TRUE(s.sparks.empty());
  updateFireworks(s, t0 + 1000ms, rnd, S1);
  EXPECT_TRUE(s.rockets.empty());
  ASSERT_EQ(s.sparks.size(), 70u);
  EXPECT_TRUE(std::all_of(s.sparks.begin(), s.sparks.end(), [](const spark& k) { return k.col == 0x5A5AFF; }));
  // life 1.1 + 0.7 · 0.5 = 1.45 s
  updateFireworks(s, t0 + 2440ms, rnd, S1);
  EXPECT_EQ(s.sparks.size(), 70u);
  updateFireworks(s, t0 + 2460ms, rnd, S1);
  EXPECT_FALSE(s.busy());
  // intn = 0: a boom and every fifth spark white
  fireworksShow b;
  b.rockets.push_back(r);
  EXPECT_EQ(updateFireworks(b, t0 + 1s, fixedRand(0.5, 0), S1), 1);
  EXPECT_EQ(b.sparks.front().col, 0xE6FFFFu);
}

TEST(Fireworks, HoweverManyShowsComeRocketsAndSparksStayCapped) {
  std::mt19937 gen(7);
  walkRand rnd{[&gen](int64_t n) { return int64_t(gen() % uint64_t(n)); },
               [&gen] { return std::uniform_real_distribution<double>(0, 1)(gen); }};
  // A lone show is whole: every burst gives its 70 sparks.
  fireworksShow lone;
  ASSERT_TRUE(addRockets(lone, t0, 1000, 800, fixedRand(0.999, 1)));  // no trails
  size_t born = 0;
  for (auto now = t0; lone.busy(); now += 33ms) {
    size_t alive = std::count_if(lone.sparks.begin(), lone.sparks.end(), [&](const spark& k) {
      return std::chrono::duration<double>(now - k.born).count() < k.life;
    });
    updateFireworks(lone, now, fixedRand(0.999, 1), S1);
    born += lone.sparks.size() - alive;
  }
  EXPECT_EQ(born, 7u * 70u);

  // A show every frame for a minute (a flood of mates' fireworks): what flies stays capped, the
  // shows beyond it are skipped, and shows keep going up as room comes free.
  fireworksShow s;
  size_t peakRockets = 0, peakSparks = 0;
  int taken = 0;
  auto now = t0;
  for (int f = 0; f < 1800; f++, now += 33ms) {
    taken += addRockets(s, now, 1000, 800, rnd);
    updateFireworks(s, now, rnd, S1);
    peakRockets = std::max(peakRockets, s.rockets.size());
    peakSparks = std::max(peakSparks, s.sparks.size());
  }
  EXPECT_EQ(peakRockets, fireworksShow::maxRockets);
  EXPECT_LE(peakSparks, fireworksShow::maxSparks);
  EXPECT_GT(taken, 20);
  EXPECT_LT(taken, 1800 / 10);
  // Sparks still in the air leave a burst only the room up to the cap.
  fireworksShow full;
  full.sparks.assign(fireworksShow::maxSparks - 10, spark{.born = t0, .life = 5});
  full.rockets.push_back(rocket{.x = 500, .y0 = 800, .y1 = 200, .start = t0, .dur = 1.0});
  updateFireworks(full, t0 + 1s, fixedRand(0.5, 1), S1);
  EXPECT_EQ(full.sparks.size(), fireworksShow::maxSparks);
  EXPECT_TRUE(full.rockets.empty());
  // Once the sky is clear a show goes up whole again.
  for (auto end = now + 10s; now < end; now += 33ms) updateFireworks(s, now, rnd, S1);
  EXPECT_FALSE(s.busy());
  EXPECT_TRUE(addRockets(s, now, 1000, 800, rnd));
  EXPECT_EQ(s.rockets.size(), 7u);
}

TEST(Fireworks, RocketHeightSlowsTowardTheTop) {
  rocket r{.y0 = 800, .y1 = 200, .dur = 1.0};
  EXPECT_DOUBLE_EQ(rocketHeight(r, 0), 800);
  EXPECT_DOUBLE_EQ(rocketHeight(r, 0.5), 800 - 600 * 0.75);
  EXPECT_DOUBLE_EQ(rocketHeight(r, 1), 200);
}

TEST(Fireworks, SparkDrawing) {
  std::vector<uint32_t> buf(100 * 100, 0);
  pixView v{buf.data(), 100, 100};
  const struct {
    const char* name;
    uint32_t col, drawn;
    double age, life;
    int side;
  } cases[] = {
      {"key colour stays visible", colorKey, 0xFE00FE, 0, 1.2, 4},
      {"ordinary colour", 0x8CDC6E, 0x8CDC6E, 0, 1.2, 4},
      {"late in life it shrinks, at least 1 px", 0x8CDC6E, 0x8CDC6E, 0.9, 1.2, 1},
  };
  for (const auto& c : cases) {
    v.fill(0);
    fireworksShow s;
    s.sparks.push_back(spark{.x = 50, .y = 50, .col = c.col, .born = t0, .life = c.life});
    walkClock::time_point now = t0 + std::chrono::duration_cast<walkClock::duration>(std::chrono::duration<double>(c.age));
    drawFireworks(s, now, v, S1);
    int py = 50 + int(0.5 * 110 * c.age * c.age);
    EXPECT_EQ(v.at(50, py), c.drawn) << c.name;
    EXPECT_EQ(v.at(50 + c.side - 1, py), c.drawn) << c.name;
    EXPECT_EQ(v.at(50 + c.side, py), 0u) << c.name;
  }
  // a rocket still waiting for its start is not drawn
  v.fill(0);
  fireworksShow w;
  w.rockets.push_back(rocket{.x = 50, .y0 = 60, .y1 = 10, .start = t0 + 1s, .dur = 1});
  drawFireworks(w, t0, v, S1);
  EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](uint32_t p) { return p == 0; }));
}

TEST(Planes, AFourthWaitingPlaneIsDropped) {
  planeQueue q;
  std::vector<bool> queued;
  for (int i = 1; i <= 5; i++) queued.push_back(queuePlaneJob(q, planeJob{"Mia", "p" + std::to_string(i), false}));
  EXPECT_EQ(queued, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(q.jobs.size(), 3u);

  // the flights follow one another, each after the previous parcel lay 15 s
  planeArea a{.w = 1000, .h = 700, .targetX = 500, .S = S1};
  planeFlight f;
  walkClock::time_point now = t0;
  std::vector<std::string> flown;
  int landed = 0, dropped = 0;
  for (int k = 0; k < 3 * 30 * 30; k++, now += 33ms) {
    for (auto e : updatePlaneFlight(f, now, a)) {
      landed += e == planeEvent::landed;
      dropped += e == planeEvent::dropped;
    }
    if (!planeBusy(f) && startPlaneFlight(f, q, now, k % 2 == 1)) flown.push_back(f.cur.attID);
  }
  EXPECT_EQ(flown, (std::vector<std::string>{"p1", "p2", "p3"}));
  EXPECT_EQ(dropped, 3);
  EXPECT_EQ(landed, 3);
  EXPECT_FALSE(planeBusy(f));
  // a place is free again once a plane has taken off
  EXPECT_TRUE(queuePlaneJob(q, planeJob{"Mia", "p6", false}));
}

TEST(Planes, DropLandAndTarget) {
  planeArea a{.w = 1000, .h = 700, .targetX = 300, .S = S1};
  const struct {
    int32_t centre, want;
  } targets[] = {{300, 300}, {39, 500}, {40, 40}, {961, 500}, {960, 960}};
  for (const auto& t : targets) EXPECT_EQ(parcelTarget(t.centre, a), t.want) << t.centre;

  for (bool fromRight : {false, true}) {
    planeQueue q;
    q.jobs.push_back(planeJob{"Mia", "x", true});
    planeFlight f;
    ASSERT_TRUE(startPlaneFlight(f, q, t0, fromRight));
    EXPECT_FALSE(startPlaneFlight(f, q, t0, fromRight));  // one at a time
    int drops = 0, lands = 0;
    for (walkClock::time_point now = t0; now < t0 + 40s; now += 33ms) {
      for (auto e : updatePlaneFlight(f, now, a)) {
        if (e == planeEvent::dropped) {
          drops++;
          EXPECT_NEAR(f.parcelX, 300, 40) << fromRight;  // one frame of flight
        }
        if (e == planeEvent::landed) {
          lands++;
          EXPECT_DOUBLE_EQ(f.parcelY, 700 - 16 - 6);
        }
      }
    }
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(lands, 1);
    EXPECT_FALSE(planeBusy(f));
  }
}

TEST(Planes, MirroredPlaneHasItsPropellerAtX) {
  planeArea a{.w = 2000, .h = 700, .targetX = 10, .S = S1};
  std::vector<uint32_t> buf(2000 * 200, 0);
  pixView v{buf.data(), 2000, 200};
  planeFlight f;
  f.flying = true;
  f.fromRight = true;
  // the propeller shows on even 60 ms slices
  walkClock::time_point now = t0 + 3500ms;
  f.start = now - 3500ms;
  drawPlanePx(f, now, a, v);
  realPoint p = planePos(f, now, a);
  int x = int(p.x), y = int(p.y);
  EXPECT_EQ(v.at(x + 1, y + 4 * 4 + 1), 0xEBE6E6u);
  // the nose (R) of a right-flying plane is its left column; mirrored it is the right one
  EXPECT_EQ(v.at(x + 23 * 4 + 1, y + 1), 0x4646DCu);
}

}  // namespace
