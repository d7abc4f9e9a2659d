// A hostile game service against the real program: a reply nested to the reader's limit and a
// flood of rewards, then a stop and a start. config.json must load as it was written.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "base/jsonin.h"
#include "fakes/fakeplay.h"
#include "support/process.h"

using namespace testsupport;
using namespace std::chrono_literals;
using fakes::FakeReply;
using nlohmann::json;

namespace {

// The program's config.json, read within the loader's bounds; null when it would be refused.
json configOf(const OrviskProcess& p) {
  return parseJsonIn(readFile(p.configDir() + "\\config.json"));
}

bool keptAside(const OrviskProcess& p) {
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(p.configDir())))
    if (e.path().filename().string().rfind("config.json.bad-", 0) == 0) return true;
  return false;
}

TEST(HostileService, DeepRepliesAndRewardFloodsNeverCostTheSettings) {
  fakes::FakePlay svc;
  svc.setCatalog(FakeReply::json(200, R"({"game":true,"items":[]})"));
  svc.setState({{"level", 2}, {"coins", 5}});
  // No "state" wrapper, a pad nested just within the reader's limit, and 5,000 rewards.
  json flood = json::array();
  for (int i = 0; i < 5000; i++) flood.push_back({{"kind", "x"}});
  std::string deep = std::string(kJsonMaxDepth - 1, '[') + std::string(kJsonMaxDepth - 1, ']');
  svc.queue("sync", FakeReply::json(200, R"({"level":1,"pad":)" + deep + R"(,"rewards":)" + flood.dump() + "}"));

  const std::string acct(32, 'c');
  OrviskProcess p;
  p.env["ORVISK_WEB_SERVICE"] = svc.base();
  CreateDirectoryW(std::filesystem::u8path(p.appData()).wstring().c_str(), nullptr);
  CreateDirectoryW(std::filesystem::u8path(p.configDir()).wstring().c_str(), nullptr);
  writeFile(p.configDir() + "\\config.json",
            "{\n  \"port\": " + std::to_string(p.port) + ",\n  \"hooksAsked\": true,\n  \"acct\": \"" + acct +
                "\",\n  \"sec\": \"" + std::string(64, 'd') + "\",\n  \"totalDone\": 7\n}\n");
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  // The reply is taken: its state reaches config.json.
  ASSERT_TRUE(waitFor(
      [&] {
        json now = configOf(p);
        return now.is_object() && now.value("playState", json()).is_object();
      },
      90s))
      << p.log();
  ASSERT_TRUE(p.quit());
  ASSERT_EQ(p.waitExit(60s).value_or(99), 0u) << p.log();

  json saved = configOf(p);
  ASSERT_TRUE(saved.is_object()) << "config.json out of the loader's bounds";
  EXPECT_FALSE(saved["playState"].contains("pad"));
  EXPECT_LE(saved.value("rewardsWaiting", json::array()).size(), 50u);

  // Started again: the file loads as it is, nothing is kept aside, nothing reset.
  OrviskProcess again;
  again.env = p.env;
  ASSERT_TRUE(again.start({}, &p));
  ASSERT_NE(again.waitMsgWindow(), nullptr) << p.log();
  ASSERT_TRUE(again.quit());
  ASSERT_EQ(again.waitExit(60s).value_or(99), 0u) << p.log();
  EXPECT_FALSE(keptAside(p)) << p.log();
  json after = configOf(p);
  ASSERT_TRUE(after.is_object());
  EXPECT_EQ(after.value("port", 0), p.port);
  EXPECT_EQ(after.value("acct", ""), acct);
  EXPECT_EQ(after.value("totalDone", 0), 7);
  EXPECT_EQ(after["playState"].value("level", 0), saved["playState"].value("level", 0));
}

}  // namespace
