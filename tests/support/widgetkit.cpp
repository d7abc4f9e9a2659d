/*
 * Test doubles for the settings toolkit: a measurer with fixed metrics, FakeEdits whose backend
 * lambdas record each edit-control call under a fake handle, and helpers that ready a context and
 * a painter.
 */
#include "support/widgetkit.h"

#include "base/config.h"
#include "base/text.h"

namespace setkit {

SIZE fakeMeasure(HDC, const std::string& text, HFONT, int width) {
  constexpr int cw = 7, lh = 17;
  if (text.empty()) return SIZE{0, 0};
  // Greedy word wrap over code-point counts.
  int lines = 1, cur = 0, widest = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(' ', i);
    if (j == std::string::npos) j = text.size();
    int word = int(codePoints(text.substr(i, j - i))) * cw;
    int add = cur == 0 ? word : cur + cw + word;
    // A word is never pushed off an empty line, however wide it is; "ab cd" at width 20 gives 14,
    // then 14+7+14 = 35 > 20 wraps, so SIZE{14, 34}.
    if (cur > 0 && add > width) {
      lines++;
      cur = word;
    } else {
      cur = add;
    }
    widest = std::max(widest, cur);
    i = j + 1;
  }
  return SIZE{widest, lines * lh};
}

editBackend FakeEdits::backend() {
  editBackend b;
  b.create = [this](const std::string& text, DWORD style, int limit) {
    // Handles count up from 0x1001, so each is distinct and non-null.
    HWND h = reinterpret_cast<HWND>(intptr_t(0x1000 + ++created));
    controls[h] = control{text, style, limit};
    return h;
  };
  b.move = [this](HWND h, const RECT& r) {
    controls[h].rc = r;
    controls[h].moves++;
  };
  b.show = [this](HWND h, bool on) {
    controls[h].shown = on;
    controls[h].shows++;
  };
  b.destroy = [this](HWND h) { controls[h].destroyed = true; };
  b.cue = [this](HWND h, const std::string& cue) { controls[h].cues.push_back(cue); };
  b.text = [this](HWND h) { return trimSpace(controls[h].text); };
  return b;
}

FakeEdits::control& FakeEdits::of(const panelCtx& c, const std::string& key) {
  // at() throws when the key has no edit field.
  return controls[c.editFields.at(key).hwnd];
}

void prepare(panelCtx& c, FakeEdits* edits, int w, int h) {
  dpiScale = 1.0;
  makeSettingsFonts();
  c.clientW = w;
  c.clientH = h;
  c.measure = fakeMeasure;
  if (edits) c.edits = edits->backend();
}

pagePainter painterAt(panelCtx& c, HDC dc, int x, int y, int w) {
  // Clearing drops hit regions left by an earlier pass, as a new layout pass would.
  c.hitRegions.clear();
  pagePainter p;
  p.ctx = &c;
  p.hdc = dc;
  p.x = x;
  p.w = w;
  p.y = y;
  return p;
}

}  // namespace setkit
