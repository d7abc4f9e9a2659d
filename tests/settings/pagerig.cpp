/*
 * Drives the shared settings context as the window would. The constructor resets the global
 * configuration to defaults and points the context at fake edits, a toast recorder and label
 * recording. Each query repaints, finds the label's mark and the hit regions registered from it up
 * to the next mark, and turns them into press, move and release calls through the rig's inputEnv.
 * The destructor removes those hooks and returns the section to "general". runControlCases builds
 * one rig per table row on top of this.
 */
#include "pagerig.h"

#include <gtest/gtest.h>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "win/win32.h"
#include "settings/pages.h"
#include "settings/settings.h"
#include "support/pngio.h"
#include "team/team.h"

namespace setkit {

// ctx binds to settingsCtx() itself, so everything the rig sets on ctx changes the global settings
// context that painting and input use.
PageRig::PageRig(const std::string& section, int w, int h) : canvas(w, h), ctx(settingsCtx()) {
  {
    // The configuration is replaced while holding cfgMu, the same lock that guards other access to
    // cfg.
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
  }
  // A fixed scale and the German interface keep region positions and the German labels the tests
  // look up the same in every run.
  dpiScale = 1.0;
  uiEnglish = false;
  makeSettingsFonts();
  destroyEdits(ctx);
  settingsCtx().section = section;
  settingsCtx().query.clear();
  ctx.scroll = 0;
  ctx.hoverX = ctx.hoverY = -1;
  ctx.prevCardHeights.clear();
  // Edit controls go to the rig's FakEdits backend instead of real windows; the edits left from
  // before were destroyed just above.
  ctx.edits = edits.backend();
  // Only the toast text is recorded, and the colour is ignored.
  ctx.flash = [this](const std::string& text, COLORREF) { flashes.push_back(text); };
  // With label recording on, each paint fills labelMarks, which mark() searches.
  ctx.recordLabels = true;
  // Each save counts in saves and writes the configuration into the rig's temporary APPDATA.
  env_.save = [this] {
    saves++;
    saveConfig(getCfg());
  };
}

PageRig::~PageRig() {
  destroyEdits(ctx);
  // The edit backend and the flash hook both reach into this rig, and the flash lambda captures
  // this. They are cleared so the global context holds nothing that points into a destroyed rig.
  ctx.edits = editBackend{};
  ctx.flash = nullptr;
  ctx.recordLabels = false;
  ctx.labelMarks.clear();
  ctx.hitRegions.clear();
  ctx.dragRegion.reset();
  settingsCtx().section = "general";
  uiEnglish = false;
}

void PageRig::paint() { paintSettingsTo(canvas.dc, canvas.w, canvas.h); }

// Every action repaints the real window; so does the rig before it looks again.
void PageRig::freshen() { paint(); }

// The first mark with that label wins when a label repeats. Returns null when the label is absent.
const labelMark* PageRig::mark(const std::string& label) {
  for (const auto& m : ctx.labelMarks)
    if (m.label == label) return &m;
  return nullptr;
}

bool PageRig::has(const std::string& label) {
  freshen();
  return mark(label) != nullptr;
}

// A label's regions run from its firstRegion up to the first mark that starts later. For example,
// with firstRegion 4 and the next start at 7, the regions are 4, 5 and 6. The last label runs to
// the end of hitRegions.
std::vector<size_t> PageRig::regionIdx(const std::string& label) {
  freshen();
  std::vector<size_t> out;
  const labelMark* m = mark(label);
  if (!m) {
    // The empty result makes a click then report a second failure, naming 0 regions.
    ADD_FAILURE() << "no card or row \"" << label << "\" on the page \"" << settingsCtx().section << "\"";
    return out;
  }
  size_t end = ctx.hitRegions.size();
  for (const auto& other : ctx.labelMarks)
    if (other.firstRegion > m->firstRegion) {
      end = other.firstRegion;
      break;
    }
  // The sidebar registers after the page: its rows are no part of the page's last row.
  for (size_t i = m->firstRegion; i < end; i++)
    if (ctx.hitRegions[i].rc.left >= sc(228)) out.push_back(i);
  return out;
}

std::vector<RECT> PageRig::regions(const std::string& label) {
  std::vector<RECT> out;
  for (size_t i : regionIdx(label)) out.push_back(ctx.hitRegions[i].rc);
  return out;
}

void PageRig::click(const std::string& label, int n, double fx) {
  auto idx = regionIdx(label);
  // An index outside the label's regions fails the test instead of reading past the list.
  if (n < 0 || size_t(n) >= idx.size()) {
    ADD_FAILURE() << "\"" << label << "\" has " << idx.size() << " regions, not " << n + 1;
    return;
  }
  RECT rc = ctx.hitRegions[idx[n]].rc;
  // The x position is taken from the region width minus one. With fx = 0.5 on a 100 px region that
  // is left+49; fx = 1 lands on the last pixel inside.
  int x = rc.left + int((rc.right - rc.left - 1) * fx);
  int y = (rc.top + rc.bottom) / 2;
  pressAt(ctx, x, y, false, env_);
  releaseAt(ctx, x, y, false, env_);
}

// Only the first drag region under the label is tried. Every x across it is tested, and the first
// whose slider value equals value gets a press, a move and a release there.
void PageRig::slide(const std::string& label, int min, int max, int value) {
  for (size_t i : regionIdx(label)) {
    const hitRegion& h = ctx.hitRegions[i];
    if (!h.drag) continue;
    // The drag band reaches 10 px past both ends of the track.
    int left = h.rc.left + sc(10), right = h.rc.right - sc(10);
    int y = (h.rc.top + h.rc.bottom) / 2;
    for (int x = h.rc.left; x < h.rc.right; x++) {
      if (sliderValueAt(x, left, right, min, max) != value) continue;
      pressAt(ctx, x, y, false, env_);
      moveTo(ctx, x, y, env_);
      releaseAt(ctx, x, y, false, env_);
      return;
    }
    // No pixel of the band maps to value, for example one outside min..max.
    ADD_FAILURE() << "the slider \"" << label << "\" cannot be set to " << value;
    return;
  }
  ADD_FAILURE() << "\"" << label << "\" has no slider";
}

void PageRig::run(const std::string& label, const gesture& g) {
  if (g.slide)
    slide(label, g.min, g.max, g.value);
  else
    click(label, g.n, g.fx);
}

// Fails when the page placed no edit under that key. Otherwise the trimmed text goes to
// editChanged the way the window hands it over.
void PageRig::type(const std::string& key, const std::string& text) {
  freshen();
  auto it = ctx.editFields.find(key);
  if (it == ctx.editFields.end()) {
    ADD_FAILURE() << "no edit field \"" << key << "\"";
    return;
  }
  editChanged(ctx, it->second.hwnd, trimSpace(text));
}

std::string PageRig::editInitial(const std::string& key) {
  freshen();
  auto it = ctx.editFields.find(key);
  return it == ctx.editFields.end() ? std::string() : edits.controls[it->second.hwnd].text;
}

void PageRig::png(const std::string& name) {
  // GdiFlush makes pending drawing reach the canvas before its pixels are encoded.
  GdiFlush();
  EXPECT_TRUE(pngio::write(testsupport::buildPath(name), canvas.w, canvas.h, canvas.rgba()));
}

void PageRig::pngEnglish(const std::string& name) {
  updateCfg([](Config* c) { c->language = "en"; });
  paint();
  EXPECT_TRUE(uiEnglish.load()) << name;
  std::string german;
  // A label counts as German when the English table has an entry for it that differs from it,
  // which means it was shown untranslated.
  for (const auto& m : ctx.labelMarks) {
    auto it = trEnglish.find(m.label);
    if (it != trEnglish.end() && it->second != m.label) german += "  \"" + m.label + "\"\n";
  }
  EXPECT_EQ(german, "") << name << ": titles shown in German";
  png(name);
}

void runControlCases(const std::string& section, std::span<const controlCase> cases) {
  for (const auto& k : cases) {
    SCOPED_TRACE(k.why);
    PageRig rig(section);
    // The setup runs after the rig's reset, through updateCfg, so it changes the live
    // configuration.
    if (k.given) updateCfg([&](Config* c) { k.given(*c); });
    rig.run(k.label, k.g);
    k.expect(getCfg());
  }
}

// Builds an owned team view with two members, gives the second a score of 7, and paints it through
// secTeamIn.
void teamInFixture(pagePainter& p, placedKeys& placed, const Config& c) {
  teamView v;
  v.owner = true;
  v.inviteCode = "WOLF-REGEN-7305";
  v.members = {{"m1", "Ana", "working"}, {"m2", "Bo", "offline"}};
  v.members[1].score = 7;
  secTeamIn(p, placed, c, v);
}

}  // namespace setkit
