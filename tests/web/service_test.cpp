// The release query against the fake release service: what it sends, the channel it stores, the
// notice it hands on, and what a faulty service leaves behind.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/config.h"
#include "base/version.h"
#include "fakes/fakeservice.h"
#include "support/cfgscope.h"
#include "support/support.h"
#include "web/release.h"
#include "web/sitepoll.h"
#include "win/device.h"

using nlohmann::json;

namespace {

struct ServiceFixture : ::testing::Test {
  testsupport::TempAppData dir{true};
  // The channel starts as "live" and no notice is seen, so a stored channel or notice id shows
  // against the start values.
  testsupport::cfgScope keep{[](Config& c) {
    c.relChannel = "live";
    c.noticeSeen.clear();
  }};
  fakes::FakeService svc;
  fakes::FakeReleases releases;
  ServiceFixture() {
    svc.add(releases.module());
    svc.install();
  }
  ~ServiceFixture() override {
    SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
    SetEnvironmentVariableW(L"ORVISK_GITHUB_API", nullptr);
  }
};

TEST_F(ServiceFixture, AsksForThisDeviceAndStoresItsChannel) {
  releases.setRelease({{"tag", "v0.9.1"}, {"channel", "beta"}, {"notice", {{"id", "w1"}, {"text", "Hallo"}}}});
  // siteLatestRel sends the device id with the app's versioned user agent. It stores and saves the
  // reply's channel, and hands on the reply's notice, marking its id as seen.
  auto [rel, err] = siteLatestRel();
  EXPECT_EQ(err, "");
  EXPECT_EQ(rel.tag, "v0.9.1");
  auto asked = svc.requestsTo("/api/release");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].query, "device=" + deviceID());
  EXPECT_EQ(asked[0].header("user-agent"), "Pemmi/" + appVersion);
  EXPECT_EQ(getCfg().relChannel, "beta");
  EXPECT_EQ(reloadCfg().relChannel, "beta") << "saved";
  EXPECT_EQ(getCfg().noticeSeen, "w1");
  EXPECT_EQ(pendingNotice().second, "Hallo");

  // Channel values are matched exactly: unknown, empty and upper-case names leave the stored
  // channel as it was. The key itself may be in any case.
  for (const char* ch : {"gold", "", "BETA"}) {
    releases.setRelease({{"channel", ch}});
    siteLatestRel();
    EXPECT_EQ(getCfg().relChannel, "beta") << ch;
  }
  releases.setRelease({{"Channel", "dev"}});  // keys in any letter case
  siteLatestRel();
  EXPECT_EQ(getCfg().relChannel, "dev");
}

TEST_F(ServiceFixture, FaultyReplies) {
  releases.setRelease({{"tag", "v0.9.1"}, {"channel", "beta"}});
  struct {
    const char* why;
    fakes::FakeFaults f;
    bool error;
    const char* tag;
    const char* channel;
  } cases[] = {
      {"a 5xx reply is still read", {0, false, false, 0, 503}, false, "v0.9.1", "beta"},
      {"wrong types read as missing", {0, false, true, 0, 0}, false, "", "live"},
      {"a huge reply is refused", {0, false, false, 2u << 20, 0}, true, "", "live"},
  };
  for (const auto& c : cases) {
    // Resets the channel each round, so a case that stores nothing shows "live". A 5xx body is
    // still parsed, and wrong types give an empty release without an error. A reply of 2 << 20 =
    // 2,097,152 bytes returns an error and stores nothing.
    updateCfg([](Config* k) { k->relChannel = "live"; });
    svc.setFaults(c.f);
    auto [rel, err] = siteLatestRel();
    EXPECT_EQ(!err.empty(), c.error) << c.why << ": " << err;
    EXPECT_EQ(rel.tag, c.tag) << c.why;
    EXPECT_EQ(getCfg().relChannel, c.channel) << c.why;
  }
}

}  // namespace
