// The real program under Wine against the fake release service: a site notice shows once as the
// news card over the panel (screenshot "notice_e2e.png" in the build folder) and not again after a
// restart, while the same reply still moves the device to another channel.
#include <gtest/gtest.h>

#include <windows.h>

#include "fakes/fakeservice.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

TEST(SiteNotice, ShownOnceAcrossARestart) {
  fakes::FakeService svc;
  fakes::FakeReleases releases;
  svc.add(releases.module());
  nlohmann::json notice = {{"id", "e2e-1"}, {"text", "Heute Abend kurze Wartung – danke fürs Warten!"},
                           {"level", "wichtig"}};
  releases.setRelease({{"notice", notice}});

  OrviskProcess p;
  std::string texts = p.home.file("panel.txt");
  p.env["ORVISK_PANEL_TEXTS"] = texts;
  p.env["ORVISK_WEB_SERVICE"] = svc.base();
  p.env["ORVISK_GITHUB_API"] = svc.base();
  auto config = [&] { return readFile(p.configDir() + "\\config.json"); };

  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  ASSERT_NE(p.waitPanel(), nullptr) << p.log();
  // "sitepoll" asks 8 s after start.
  ASSERT_TRUE(waitFor([&] { return readFile(texts).find("kurze Wartung") != std::string::npos; }, 60s))
      << "the notice never showed; panel:\n" << readFile(texts) << "\nlog:\n" << p.log();
  EXPECT_NE(readFile(texts).find("⚠️ Wichtig"), std::string::npos) << readFile(texts);
  EXPECT_TRUE(pngio::saveScreen(buildPath("notice_e2e.png")));
  EXPECT_NE(config().find("\"noticeSeen\": \"e2e-1\""), std::string::npos) << config();
  EXPECT_TRUE(p.quit());
  EXPECT_EQ(p.waitExit(60s).value_or(99), 0u);

  // The next start gets the same notice, now with a channel.
  releases.setRelease({{"notice", notice}, {"channel", "beta"}});
  DeleteFileW(std::wstring(texts.begin(), texts.end()).c_str());
  size_t asked = svc.requestsTo("/api/release").size();
  CloseHandle(p.pi.hProcess);
  CloseHandle(p.pi.hThread);
  p.pi = {};
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  ASSERT_NE(p.waitPanel(), nullptr) << p.log();
  ASSERT_TRUE(waitFor([&] { return config().find("\"relChannel\": \"beta\"") != std::string::npos; }, 60s))
      << "the reply was never read; log:\n" << p.log();
  EXPECT_EQ(svc.requestsTo("/api/release").size(), asked + 1);
  // The notice would have been handed to the panel before the channel was stored; give the panel
  // a moment to show it, which it must not.
  EXPECT_FALSE(waitFor([&] { return readFile(texts).find("kurze Wartung") != std::string::npos; }, 3s))
      << readFile(texts);
  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  EXPECT_TRUE(p.quit());
  EXPECT_EQ(p.waitExit(60s).value_or(99), 0u);
}
