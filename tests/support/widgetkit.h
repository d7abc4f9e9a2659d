// What the toolkit's tests share: a measurer with fixed metrics and an
// edit backend that records what Windows would have been asked.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/widgets.h"
#include "support/canvas.h"

namespace setkit {

// Every code point 7 wide, lines 17 high, words wrapped at the width.
SIZE fakeMeasure(HDC, const std::string& text, HFONT, int width);

// Edit controls as numbered fake handles; every call is counted.
struct FakeEdits {
  struct control {
    std::string text;
    DWORD style = 0;
    int limit = 0;
    RECT rc{};
    bool shown = true;
    int moves = 0, shows = 0;
    std::vector<std::string> cues;
    bool destroyed = false;
  };
  std::map<HWND, control> controls;
  int created = 0;
  editBackend backend();
  control& of(const panelCtx& c, const std::string& key);
};

// A painter for one layout pass of a page as the window runs it: the context's hit regions cleared,
// the page's column at x, y and w wide on dc.
pagePainter painterAt(panelCtx& c, HDC dc, int x = 20, int y = 40, int w = 640);

// A context with the fake measurer and edits, a client of w x h, dpiScale 1 and the fonts made.
void prepare(panelCtx& c, FakeEdits* edits, int w = 700, int h = 600);

}  // namespace setkit
