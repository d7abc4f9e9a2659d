// Widgets bound to a field of the configuration: what a hand does reaches the live record and
// config.json through the one path, and nothing a background task changes meanwhile is lost.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "base/config.h"
#include "support/widgetkit.h"
#include "kit/theme.h"
#include "pagerig.h"
#include "kit/widgets.h"
#include "support/cfgscope.h"
#include "support/support.h"

using namespace setkit;

namespace {

using widgetFn = std::function<void(pagePainter& p, const RECT& row, const Config& c)>;

struct BoundWidgets : ::testing::Test {
  testsupport::TempAppData appData{true};
  panelCtx c;
  FakeEdits edits;
  testsupport::Canvas bm{700, 400};
  inputEnv env;
  testsupport::cfgScope keep;

  void SetUp() override {
    setCfg(defaultConfig());
    prepare(c, &edits, bm.w, bm.h);
    env.save = [] { saveConfig(getCfg()); };  // what the settings window's release does
  }

  // One row drawn from the live record, as a paint of the window would, its regions registered.
  void draw(const widgetFn& widget) {
    pagePainter p = setkit::painterAt(c, bm.dc, 20, 22, 600);
    RECT r = p.row("Zeile", "", 300);
    widget(p, r, getCfg());
  }
  // x of a slider's band where it takes value (the band reaches 10 past both ends of the track).
  int sliderX(int min, int max, int value) {
    const hitRegion& h = c.hitRegions.back();
    for (int x = h.rc.left; x < h.rc.right; x++)
      if (sliderValueAt(x, h.rc.left + 10, h.rc.right - 10, min, max) == value) return x;
    ADD_FAILURE() << "no x takes " << value;
    return h.rc.left;
  }
  static int midY(const RECT& r) { return (r.top + r.bottom) / 2; }
  // What config.json holds now.
  static Config saved() { return loadConfig(); }
};

struct boundCase {
  const char* why;
  widgetFn widget;
  gesture g;
  std::function<bool(const Config&)> wrote;  // the field holds what the gesture picked
};

TEST_F(BoundWidgets, EachWritesItsFieldLiveAndSaved) {
  const std::vector<std::string> fiveAreas = {"screen", "bottom", "left", "right", "top"};
  const boundCase cases[] = {
      {"a switch", [](pagePainter& p, const RECT& r, const Config& k) { toggle(p, r, k, &Config::showBorder); }, tap(),
       [](const Config& k) { return !k.showBorder; }},
      {"a switch over a key that names the negative",
       [](pagePainter& p, const RECT& r, const Config& k) { toggle(p, r, k, negated{&Config::pranksOff}); }, tap(),
       [](const Config& k) { return k.pranksOff; }},
      {"a segment",
       [](pagePainter& p, const RECT& r, const Config& k) {
         choiceKeys(p, r, {"left", "right", "off"}, {{"left", "Links"}, {"right", "Rechts"}, {"off", "Aus"}}, k,
                    &Config::mascotPos);
       },
       tap(1), [](const Config& k) { return k.mascotPos == "right"; }},
      {"a stepper's next arrow",
       [&](pagePainter& p, const RECT& r, const Config& k) {
         choiceKeys(p, r, fiveAreas, {{"screen", "Alles"}, {"bottom", "Unten"}}, k, &Config::walkArea);
       },
       tap(1), [](const Config& k) { return k.walkArea == "bottom"; }},
      {"a number picked by its key",
       [](pagePainter& p, const RECT& r, const Config& k) {
         choiceKeys(p, r, {"2", "3", "4"}, {{"2", "Klein"}, {"3", "Mittel"}, {"4", "Groß"}}, k, &Config::mascotScale);
       },
       tap(2), [](const Config& k) { return k.mascotScale == 4; }},
      {"a swatch", [](pagePainter& p, const RECT& r, const Config& k) { swatches(p, r, accentTable, k, &Config::accent); },
       tap(2), [](const Config& k) { return k.accent == "blue"; }},
      {"an option tile",
       [](pagePainter& p, const RECT&, const Config& k) {
         optionGrid(p, {"Segoe UI", "Consolas"}, {{"Segoe UI", "Segoe"}, {"Consolas", "Consolas"}}, k,
                    &Config::fontFace, 120, 90, nullptr);
       },
       tap(1), [](const Config& k) { return k.fontFace == "Consolas"; }},
      {"a slider", [](pagePainter& p, const RECT& r, const Config& k) { slider(p, r, 0, 40, k, &Config::radius, ""); },
       slideTo(0, 40, 7), [](const Config& k) { return k.radius == 7; }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.why);
    setCfg(defaultConfig());
    ASSERT_FALSE(k.wrote(getCfg()));
    draw(k.widget);
    if (k.g.slide) {
      int y = midY(c.hitRegions.back().rc);
      int x = sliderX(k.g.min, k.g.max, k.g.value);
      pressAt(c, x, y, false, env);
      moveTo(c, x, y, env);
      // Live while dragging; the file waits for the release.
      EXPECT_TRUE(k.wrote(getCfg()));
      EXPECT_FALSE(k.wrote(saved()));
      releaseAt(c, x, y, false, env);
    } else {
      ASSERT_LT(size_t(k.g.n), c.hitRegions.size());
      RECT rc = c.hitRegions[k.g.n].rc;
      int x = rc.left + int((rc.right - rc.left - 1) * k.g.fx);
      pressAt(c, x, midY(rc), false, env);
      releaseAt(c, x, midY(rc), false, env);
    }
    EXPECT_TRUE(k.wrote(getCfg()));
    EXPECT_TRUE(k.wrote(saved()));
  }
}

TEST_F(BoundWidgets, ATextIsStoredOnEveryChange) {
  draw([](pagePainter& p, const RECT& r, const Config& k) { editAtOpt(*p.ctx, "name", k, &Config::mascotName, 20, r); });
  EXPECT_EQ(edits.of(c, "name").text, "");
  EXPECT_EQ(edits.of(c, "name").limit, 20);
  ASSERT_TRUE(editChanged(c, c.editFields["name"].hwnd, "Lotte"));
  EXPECT_EQ(getCfg().mascotName, "Lotte");
  EXPECT_EQ(saved().mascotName, "Lotte");
}

TEST_F(BoundWidgets, ABackgroundChangeDuringADragIsKept) {
  draw([](pagePainter& p, const RECT& r, const Config& k) { slider(p, r, 0, 40, k, &Config::radius, ""); });
  int y = midY(c.hitRegions.back().rc);
  pressAt(c, sliderX(0, 40, 5), y, false, env);
  // A counter raised by another thread while the knob is held, between two steps of the drag.
  std::thread([] { updateCfg([](Config* k) { k->statDone += 7; }); }).join();
  moveTo(c, sliderX(0, 40, 30), y, env);
  releaseAt(c, sliderX(0, 40, 30), y, false, env);
  for (const Config& k : {getCfg(), saved()}) {
    EXPECT_EQ(k.radius, 30);
    EXPECT_EQ(k.statDone, 7);
  }
}

}  // namespace
