// The walker's frame painted into a memory bitmap: what it shows while the mascot is out.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>

#include "base/config.h"
#include "mascot/framebuf.h"
#include "mascot/ladder.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "pet/wire.h"
#include "support/cfgscope.h"
#include "support/walkerframe.h"

namespace {

void setOffline(bool on) {
  std::lock_guard lk(cfgMu);
  cfg.offline = on;
}

// The night cap of an offline machine goes out with the mascot: walking, held or flying.
TEST(WalkerPaint, NightCapWhileOfflineWhateverTheMascotDoes) {
  const COLORREF capBody = 0xC85A46, capBrim = 0xFAEBEB, capTip = 0xFFFAFA;
  const struct {
    const char* what;
    bool offline, grabbed;
    bool wantCap;
  } cases[] = {
      {"walking, offline", true, false, true},
      {"held by the mouse, offline", true, true, true},
      {"walking, online", false, false, false},
  };
  testsupport::cfgScope keep;
  wireMascotHooks();  // the cap's Zzz and the pet's extras are painted as in the program
  for (const auto& c : cases) {
    mascot.activity = mascotActivity::home;
    mascot.winPlay = winPlayKind::none;
    walkTo({{0, 400}, {2000, 400}}, nullptr);
    ASSERT_TRUE(mascot.activity == mascotActivity::walking) << c.what;
    if (c.grabbed) {
      stopWalkForGrab();
      mascot.activity = mascotActivity::grabbed;
    }
    setOffline(c.offline);
    int u = walkUnit();
    mascot.walkerW = 25 * u;
    mascot.walkerH = 22 * u;
    auto n = testsupport::paintWalkerFrame().colours;
    if (c.wantCap) {
      // 16 cells of the cap's body, 11 of its brim, 5 of its tip; the tail may cover a little
      EXPECT_GE(n[capBody], 14 * u * u) << c.what;
      EXPECT_GE(n[capBrim], 9 * u * u) << c.what;
      EXPECT_GE(n[capTip], 4 * u * u) << c.what;
    } else {
      EXPECT_EQ(n[capBody] + n[capBrim] + n[capTip], 0) << c.what;
    }
    EXPECT_GT(n[colorKey], mascot.walkerW * mascot.walkerH / 2) << c.what << ": the rest stays see-through";
    mascot.activity = mascotActivity::home;
    stopWalkForGrab();
  }
}

}  // namespace
