// Paper planes as the effects window flies them: the queue any thread fills, and the parcel that
// reaches the inbox when it lands.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "mascot/fxwin.h"
#include "mascot/planes.h"
#include "support/heldclock.h"

using namespace std::chrono_literals;

// The parcel reaches the inbox when its plane lands, not when it is queued: the second one only
// after the first has lain its 15 s and its own plane has flown.
TEST(Planes, EachParcelReachesTheInboxWhenItLands) {
  testsupport::heldClock clock;
  flight = planeFlight{};
  std::vector<std::pair<std::string, steadyTime>> inbox;
  auto job = [&](const std::string& id) {
    planeJob j{"Mia", id, false};
    j.deliver = [&](const planeJob& p) { inbox.emplace_back(p.attID + "/" + p.from, steadyNow()); };
    return j;
  };
  std::vector<bool> queued;
  for (const char* id : {"p1", "p2", "p3", "p4"}) queued.push_back(queuePlane(job(id)));
  EXPECT_EQ(queued, (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(inbox.empty()) << "nothing is filed before a plane lands";

  planeArea a{.w = 1000, .h = 700, .targetX = 500, .S = [](int64_t n) { return int32_t(n); }};
  startNextPlane();
  std::vector<steadyTime> landings;
  for (int k = 0; k < 3 * 30 * 30; k++) {
    bool wasLanded = flight.falling && flight.landed;
    updatePlane(steadyNow(), a);
    if (!wasLanded && flight.falling && flight.landed) landings.push_back(flight.landAt);
    clock.advance(33ms);
  }
  ASSERT_EQ(landings.size(), 3u);
  ASSERT_EQ(inbox.size(), 3u);
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(inbox[i].first, "p" + std::to_string(i + 1) + "/Mia");
    EXPECT_EQ(inbox[i].second, landings[i]) << "parcel " << i + 1 << " is filed the moment it lands";
  }
  EXPECT_GT(landings[1] - landings[0], 15s + 7s) << "the second parcel lands after the first lay 15 s";
  EXPECT_FALSE(planeActive());
}
