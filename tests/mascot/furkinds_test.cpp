// Pemmi in one fur of every kind: built-in, patterned built-in, world, catalogue and the user's own,
// compared with tests/golden/mascot/fur_kinds.png (ORVISK_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/config.h"
#include "mascot/itemdraw.h"
#include "play/play.h"
#include "look.h"
#include "support/cfgscope.h"
#include "support/golden.h"
#include "support/pngio.h"
#include "support/support.h"

using testsupport::Canvas;

namespace {

TEST(FurKinds, Sheet) {
  testsupport::cfgScope keep;
  nlohmann::json state = {
      {"owned", {"fur:holo", "fur:plus_may", "fur:dragon_scales", "fur:valentine_hearts", "fur:custom"}},
      {"custom", {{"c1", "#5A3C8C"}, {"c2", "#F0E6FF"}, {"pat", "stripes"}, {"c3", "#FFD246"}}}};
  // plus_may glints with the steady clock: frozen here. The two catalogue furs do not animate.
  setSteadyClock([] { return steadyTime{}; });
  forgetCustomFurCheck();
  const char* furs[] = {"brelvo", "tiger", "holo", "plus_may", "dragon_scales", "valentine_hearts", "custom"};
  constexpr int U = 4, cellW = 17 * U, cellH = 14 * U;
  Canvas cv(cellW * int(std::size(furs)), cellH);
  cv.clear(RGB(0x2A, 0x2E, 0x3A));
  for (size_t i = 0; i < std::size(furs); i++) {
    {
      std::lock_guard lk(cfgMu);
      cfg.playState = rawJson(state);
      cfg.fur = furs[i];
      cfg.species = "pemmi";
      cfg.pixelBodyOn = false;
    }
    drawMascot(cv.dc, lookOf(getCfg()), int(i) * cellW + U, U, U, poseRest, 0, petFX{});
  }
  GdiFlush();
  setSteadyClock(nullptr);

  pngio::write(testsupport::buildPath("fur_kinds.png"), cv.w, cv.h, cv.rgba());
  golden::expectImage("mascot/fur_kinds.png", cv.w, cv.h, cv.rgba());
}

}  // namespace
