// The update token kept protected in the configuration, and notices shown as panel toasts.
#include <gtest/gtest.h>

#include <string>

#include "accountenv.h"
#include "base/config.h"
#include "bridge/toast.h"
#include "app/msgwin.h"
#include "win/secrets.h"
#include "web/update.h"

namespace {

std::vector<Toast> toastsNow() { return sessionState.snapshot().toasts; }

void clearToasts() {
  std::lock_guard<std::mutex> lk(sessionState.mu);
  sessionState.toasts.clear();
}

}  // namespace

TEST_F(AccountEnv, GitHubTokenIsStoredProtectedAndReadBack) {
  setCfg(defaultConfig());
  const struct {
    std::string token;
  } cases[] = {{"github_pat_11ABCDEFG0123456789_abcdefghijklmnopqrstuvwxyz"}, {"ghp_short"}, {"ä€😀 token"}};
  for (const auto& c : cases) {
    setGitHubToken(c.token);
    std::string stored = getCfg().githubTokenProtected;
    EXPECT_FALSE(stored.empty()) << c.token;
    EXPECT_EQ(stored.find(c.token), std::string::npos) << "never in the clear";
    EXPECT_EQ(githubToken(), c.token);
    // The file holds it as saved, and a fresh load reads the same token.
    Config loaded = loadConfig();
    EXPECT_EQ(loaded.githubTokenProtected, stored);
  }
  setGitHubToken("");
  EXPECT_EQ(getCfg().githubTokenProtected, "");
  EXPECT_EQ(githubToken(), "");

  // Damaged or foreign values read as no token.
  for (const char* bad : {"not base64 !!", "AAAA", "////"}) {
    updateCfg([&](Config* k) { k->githubTokenProtected = bad; });
    EXPECT_EQ(githubToken(), "") << bad;
  }
  setCfg(defaultConfig());
}

TEST_F(AccountEnv, NoticesBecomeTenSecondToastsWhateverTheirText) {
  clearToasts();
  const std::string huge(10000, 'x');
  const struct {
    std::string text;
  } cases[] = {{"Ping ist hoch: 300 ms"}, {huge}, {std::string("kaputt \xff\xfe\xc3 UTF-8")}, {""}};
  static steadyTime steady = steadyNow();
  setSteadyClock([] { return steady; });
  for (const auto& c : cases) {
    updToast(c.text, 0x00FF00);
    auto t = toastsNow();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back().Text, c.text);
    EXPECT_EQ(t.back().Color, 0x00FF00u);
    EXPECT_EQ(t.back().Expires, steady + std::chrono::seconds(10));
  }
  setSteadyClock(nullptr);
  // The panel keeps the newest four.
  EXPECT_EQ(toastsNow().size(), 4u);
  // The window steps wait for the GUI thread; with no message window they run on the next drain.
  runGUIQueue();
  clearToasts();
}
