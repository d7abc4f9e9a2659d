// A private world for the account features: temp Claude folder, home and configuration folder, the
// fake Anthropic services, and a wall clock the test sets.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "win/win32.h"
#include "bridge/cloud.h"
#include "bridge/login.h"
#include "bridge/oauth.h"
#include "bridge/state.h"
#include "bridge/usage.h"
#include "fakes/fakehttp.h"
#include "support/support.h"

inline void setEnv(const char* name, const std::string& value) {
  SetEnvironmentVariableW(u16(name).c_str(), value.empty() ? nullptr : u16(value).c_str());
}

inline Time at(int64_t unixSeconds) { return fromUnixMillis(unixSeconds * 1000); }

class AccountEnv : public ::testing::Test {
 protected:
  testsupport::TempDir home, claudeDir;
  testsupport::TempAppData appdata{true};
  fakes::FakeAnthropic api;
  // The table's wall clock; static so that tasks still running after a test never reach a dead fixture.
  static inline Time now;

  void SetUp() override {
    setEnv("USERPROFILE", home.path);
    setEnv("CLAUDE_CONFIG_DIR", claudeDir.path);
    setEnv("CLAUDE_CODE_OAUTH_TOKEN", "");
    api.install();
    now = at(1800000000);  // 2027-01-15 08:00 UTC
    setWallClock([] { return now; });
    resetRefreshLimits();
    resetOwnLoginCache();
    resetUsageState();
    resetCloudMemory();
  }
  void TearDown() override {
    setWallClock(nullptr);
    setSteadyClock(nullptr);
    setUsageEventSink(nullptr);
    saveOwnLogin(std::nullopt);
    resetOwnLoginCache();
    {
      std::lock_guard<std::mutex> lk(sessionState.mu);
      sessionState.sessions.clear();
    }
  }

  std::string credPath() const { return claudeDir.file(".credentials.json"); }
  int64_t nowMs() const { return unixMillis(now); }

  // Claude Code's credentials with the fake's current tokens, expiring at expMs (0: no expiry).
  void writeCreds(const std::string& access, const std::string& refresh, int64_t expMs,
                  const std::string& extra = R"("mcpOAuth":{"x":{"accessToken":"keep"}},)") {
    std::string exp = expMs ? ",\"expiresAt\":" + std::to_string(expMs) : "";
    testsupport::writeFile(credPath(), "{" + extra + "\"claudeAiOauth\":{\"accessToken\":\"" + access +
                                           "\",\"refreshToken\":\"" + refresh + "\"" + exp +
                                           ",\"scopes\":[\"user:inference\"]}}");
  }
  void writeOrg(const std::string& dir, const std::string& org) {
    testsupport::writeFile(dir + "\\.claude.json", R"({"oauthAccount":{"organizationUuid":")" + org + R"("}})");
  }
};
