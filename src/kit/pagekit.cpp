// The panel toolkit: page state, layout passes, hit dispatch, managed edit controls, the flash.
//
// Index
//   fonts and small helpers
//   pagePainter: header, cards, dividers, rows
//   layout passes
//   input dispatch
//   managed edit controls
//   configuration from a page
//   the flash
#include "kit/widgets.h"

#include <commctrl.h>

#include <cmath>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "kit/paint.h"
#include "kit/panel.h"
#include "kit/theme.h"

// ============================================================== fonts and small helpers

HFONT setFontPage, setFontBold, setFontNormal, setFontSmall;
HFONT setFontTitle, setFontText, setFontIcon, setFontIconBig, setFontIconNav, setFontCode;
HBRUSH setCtlBrush;

// Has no guard of its own. makeSettingsFonts calls it once, behind that function's setFontNormal
// check.
void makeSettingsUIFonts() {
  setFontTitle = createFont(sc(16), 700, "Segoe UI");
  setFontText = createFont(sc(14), 400, "Segoe UI");
  setFontIcon = createFont(sc(17), 400, "Segoe UI Emoji");
  setFontIconBig = createFont(sc(24), 400, "Segoe UI Emoji");
  setFontIconNav = createFont(sc(15), 400, "Segoe UI Emoji");
  setFontCode = createFont(sc(32), 700, "Consolas");
}

void makeSettingsFonts() {
  // setFontNormal doubles as the created flag, so later calls keep the fonts and brush made at the
  // first call's scale.
  if (setFontNormal) return;
  setFontPage = createFont(sc(24), 700, "Segoe UI");
  setFontBold = createFont(sc(15), 600, "Segoe UI");
  setFontNormal = createFont(sc(15), 400, "Segoe UI");
  setFontSmall = createFont(sc(13), 400, "Segoe UI");
  makeSettingsUIFonts();
  setCtlBrush = CreateSolidBrush(setCtl);
}

HFONT previewFont(const std::string& face) {
  // One font per face name, created at 22 scaled px on first request. A repeated face reuses the
  // cached handle.
  static std::map<std::string, HFONT> previewFonts;  // kept for the life of the process
  auto it = previewFonts.find(face);
  if (it != previewFonts.end()) return it->second;
  HFONT f = createFont(sc(22), 400, face);
  previewFonts[face] = f;
  return f;
}

COLORREF sGreenOr(bool flag, COLORREF c) { return flag ? setGreen : c; }
COLORREF sYellowOr(bool flag, COLORREF c) { return flag ? setYellow : c; }

SIZE smeasure(HDC dc, const std::string& text, HFONT font, int width) {
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, width, 4000};
  // DT_CALCRECT replaces the rectangle with the wrapped text's extent; the 4000 bottom only bounds
  // the box passed in.
  drawText(dc, text, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void stext(HDC dc, const std::string& text, HFONT font, COLORREF colour, int l, int t, int r, int b, UINT flags) {
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, colour);
  RECT rc{l, t, r, b};
  drawText(dc, text, &rc, flags | DT_NOPREFIX);
  SelectObject(dc, old);
}

int textW(const panelCtx& c, HDC dc, const std::string& text, HFONT font) {
  // Measures with a 4000 px wrap width, so this is the single-line width of any text narrower than
  // that.
  return c.measure(dc, text, font, 4000).cx;
}

namespace {
int wrappedH(const pagePainter& p, const std::string& text, int width, HFONT font = nullptr) {
  // Goes through the context's measure hook like every other measurement, falling back to the body
  // text font.
  return p.ctx->measure(p.hdc, text, font ? font : setFontText, width).cy;
}

void indexAdd(panelCtx& c, const std::string& card, const std::string& label, const std::string& desc) {
  // Collects only when an index list is attached. Each entry carries the current section, card,
  // label and description.
  if (c.index) c.index->push_back({c.indexSection, card, label, desc});
}

void markLabel(panelCtx& c, const std::string& label) {
  // Pairs the label with the index the next hit region will get, tying it to the regions drawn
  // after it.
  if (c.recordLabels && !label.empty()) c.labelMarks.push_back({label, c.hitRegions.size()});
}
}  // namespace

// Half-open: the right and bottom edges are outside.
bool inRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Lightens a dark colour until its relative luminance (sRGB linearised, weighted
// 0.2126/0.7152/0.0722) reaches 0.25. Each step blends toward white with weight 0.8. After 12
// steps it returns the last result as is.
COLORREF readable(COLORREF c) {
  auto lin = [](int v) {
    double u = v / 255.0;
    return u <= 0.03928 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
  };
  for (int i = 0; i < 12; i++) {
    double lum = 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
    if (lum >= 0.25) return c;
    c = blend(c, colWhite, 0.8);
  }
  return c;
}

namespace {
struct headingIconRow {
  const char* prefix;
  const char* icon;
};
// Title prefixes and their heading icons. A trailing " (%d)" is cut before matching, so a title
// with a number in it still matches.
const headingIconRow headingIcons[] = {
    {"Post – Notizen & Dateien werfen", "✉"}, {"Eingegangene Post (%d)", "📬"}, {"Name & Spaziergang", "🏷"},
    {"Neues Team erstellen", "✨"},          {"Einem Team beitreten", "🤝"},    {"Farbe", "🎨"},
};
}  // namespace

std::string headingIcon(const std::string& title) {
  for (const auto& row : headingIcons) {
    // In English the prefix is translated first, so it is compared against the title as shown.
    std::string key = uiEnglish ? L(std::string(row.prefix)) : std::string(row.prefix);
    if (key.size() >= 5 && key.compare(key.size() - 5, 5, " (%d)") == 0) key.resize(key.size() - 5);
    // The first matching prefix wins. For example, "Eingegangene Post (3)" is matched by the key
    // "Eingegangene Post".
    if (title.compare(0, key.size(), key) == 0) return row.icon;
  }
  return "";
}

// ============================================================== pagePainter: header, cards, dividers, rows

bool pagePainter::hovered(const RECT& r) const { return inRect(r, ctx->hoverX, ctx->hoverY); }

// Regions are appended in drawing order. pressAt searches from the back, so where regions overlap,
// the one drawn last wins.
void pagePainter::hit(const RECT& r, std::function<void(int, int)> click) {
  hitRegion h;
  h.rc = r;
  h.click = std::move(click);
  ctx->hitRegions.push_back(std::move(h));
}

void pagePainter::header(const std::string& icon, const std::string& title, const std::string& subtitle) {
  int tile = sc(46);
  roundRect(hdc, x, y, x + tile, y + tile, sc(14), blend(colAccent, setBg, 0.24), noColor, 0);
  stext(hdc, icon, setFontIconBig, setText, x, y, x + tile, y + tile, tmCentred);
  int tx = x + tile + sc(14);
  stext(hdc, title, setFontPage, setText, tx, y - sc(1), x + w, y + sc(29), tmLine);
  stext(hdc, subtitle, setFontText, setDim, tx, y + sc(29), x + w, y + sc(48), tmLine);
  // Advances by 64 px whether or not a subtitle was given.
  y += sc(64);
}

bool pagePainter::jumpMark(const std::string& label, int top) {
  panelCtx& c = *ctx;
  // Only the item whose label and section match the jump target can match, and never in index mode
  // or while searching.
  if (c.indexMode || !c.query.empty() || label.empty() || label != c.jumpLabel || c.section != c.jumpSection)
    return false;
  int pos = top + c.scroll;
  // The first match in a pass fixes jumpY at its scroll-independent position (top + scroll).
  // Another item with the same label at a different position is rejected, so only one is
  // highlighted.
  if (c.jumpY >= 0 && c.jumpY != pos) return false;
  c.jumpY = pos;
  // True only while the jump's highlight time lasts.
  return c.now() < c.jumpUntil;
}

void pagePainter::card(const std::string& icon, const std::string& title, const std::string& subtitle) {
  endCard();
  panelCtx& c = *ctx;
  if (c.indexMode) {
    c.indexCard = title;
    if (!title.empty()) indexAdd(c, title, title, subtitle);
  }
  markLabel(c, title);
  int h = 0;
  // A card's height is known only after its rows are drawn, so the background uses the height this
  // card had in the previous pass. On a first pass h is 0 and nothing is drawn; runPasses repeats
  // the pass when heights changed.
  if (!c.indexMode && cardIdx < int(c.prevCardHeights.size())) h = c.prevCardHeights[cardIdx];
  int top = y;
  jumpHit = jumpMark(title, top);
  // Skips the background when the card lies wholly outside the visible area.
  if (h > 0 && top + h > 0 && top < c.clientH)
    roundRect(hdc, x, top, x + w, top + h, sc(16), setCard, setLine, sc(1));
  int headTop = top + sc(16);
  int iconH = 0, textLeft = x + sc(18);
  if (!icon.empty()) {
    int l = x + sc(18), r = l + sc(34);
    roundRect(hdc, l, headTop, r, headTop + sc(34), sc(10), blend(colAccent, setCard, 0.24), noColor, 0);
    stext(hdc, icon, setFontIcon, setText, l, headTop, r, headTop + sc(34), tmCentred);
    iconH = sc(34);
    textLeft = r + sc(12);
  }
  int textRight = x + w - sc(18);
  int subH = subtitle.empty() ? 0 : wrappedH(*this, subtitle, textRight - textLeft);
  int headH = (title.empty() ? 0 : sc(22)) + (subtitle.empty() ? 0 : subH + sc(2));
  // The head block is the taller of the icon and the text, and the text is centred in it. With an
  // icon of 34 and a title only (22), the title sits 6 px lower.
  int block = std::max(iconH, headH);
  titleY = headTop + (block - headH) / 2;
  if (!title.empty()) stext(hdc, title, setFontTitle, setText, textLeft, titleY, textRight, titleY + sc(22), tmLine);
  if (!subtitle.empty()) {
    int st = title.empty() ? titleY : titleY + sc(24);
    stext(hdc, subtitle, setFontText, setDim, textLeft, st, textRight, st + subH, tmWrapped);
  }
  inCard = true;
  cardTop = top;
  outerX = x;
  outerW = w;
  // Rows are inset 18 px on each side until endCard restores outerX and outerW.
  x += sc(18);
  w -= sc(36);
  // Without an icon, title or subtitle, rows start just 10 px below the card top.
  y = block > 0 ? top + sc(16) + block + sc(8) : top + sc(10);
  rows = 0;
}

void pagePainter::endCard() {
  if (!inCard) return;
  panelCtx& c = *ctx;
  // Adds 8 px bottom padding before measuring, so the recorded height includes it.
  y += sc(8);
  int h = y - cardTop;
  // The jump outline surrounds the whole card, drawn over its rows.
  if (jumpHit && c.now() < c.jumpUntil)
    roundRect(hdc, outerX, cardTop, outerX + outerW, cardTop + h, sc(16), noColor, colAccent, sc(2));
  // Index passes neither record heights nor read them, so they leave the next layout pass's values
  // alone.
  if (!c.indexMode) c.cardHeights.push_back(h);
  cardIdx++;
  x = outerX;
  w = outerW;
  inCard = false;
  jumpHit = false;
  // The 14 px gap between cards is outside the recorded height.
  y += sc(14);
}

void pagePainter::cardBadge(const std::string& text, COLORREF colour) {
  // Sits right-aligned on the title line, so it does nothing outside a card.
  if (!inCard) return;
  int right = outerX + outerW - sc(18);
  int left = right - textW(*ctx, hdc, text, setFontBold) - sc(20);
  roundRect(hdc, left, titleY - sc(1), right, titleY + sc(23), sc(24), colour, noColor, 0);
  stext(hdc, text, setFontBold, setOnAccent, left, titleY - sc(1), right, titleY + sc(23), tmCentred);
}

void pagePainter::divider(const std::string& title, const std::string& desc) {
  // Closes any open card, so a divider always stands between cards, never inside one.
  endCard();
  panelCtx& c = *ctx;
  if (c.indexMode) {
    c.indexCard = title;
    if (!title.empty()) indexAdd(c, title, title, desc);
  }
  y += sc(4);
  roundRect(hdc, x, y + sc(2), x + sc(4), y + sc(20), sc(4), colAccent, noColor, 0);
  stext(hdc, title, setFontTitle, setText, x + sc(14), y, x + w, y + sc(22), tmLine);
  y += sc(26);
  if (!desc.empty()) {
    // The description is indented 14 px to line up with the title beside the accent bar.
    int dh = wrappedH(*this, desc, w - sc(14));
    stext(hdc, desc, setFontText, setDim, x + sc(14), y, x + w, y + dh, tmWrapped);
    y += dh + sc(12);
  }
}

void pagePainter::heading(const std::string& title) { card(headingIcon(title), title, ""); }

void pagePainter::info(const std::string& text, COLORREF colour) {
  int th = wrappedH(*this, text, w);
  stext(hdc, text, setFontText, colour, x, y, x + w, y + th, tmWrapped);
  y += th + sc(10);
}

void pagePainter::callout(const std::string& icon, const std::string& text, COLORREF colour) {
  int pad = sc(12), iconW = sc(24), gap = sc(8);
  int th = wrappedH(*this, text, w - pad - pad - iconW - gap);
  int boxH = pad + pad + std::max(sc(20), th);
  roundRect(hdc, x, y, x + w, y + boxH, sc(12), blend(colour, setCard, 0.14), blend(colour, setCard, 0.45), sc(1));
  stext(hdc, icon, setFontIcon, colour, x + pad, y + pad - sc(1), x + pad + iconW, y + pad + sc(21), tmTopCentred);
  stext(hdc, text, setFontText, setText, x + pad + iconW + gap, y + pad, x + w - pad, y + pad + th, tmWrapped);
  y += boxH + sc(12);
}

RECT pagePainter::row(const std::string& label, const std::string& desc, int ctrlW) {
  // The toggle width pages pass leaves room for the "An"/"Aus" beside the switch.
  if (ctrlW == sc(60)) ctrlW = sc(104);
  return rowX(label, desc, ctrlW, sc(34), sc(56));
}

void pagePainter::label(const std::string& text) { rowX(text, "", 0, 0, 0); }

RECT pagePainter::rowX(const std::string& label, const std::string& desc, int ctrlW, int ctrlH, int minH) {
  panelCtx& c = *ctx;
  if (c.indexMode && !label.empty()) indexAdd(c, c.indexCard, label, desc);
  markLabel(c, label);
  // The text gets what the control leaves minus a 20 px gap, never less than 110 px. With w 400
  // and ctrlW 104 (in scaled units), the text gets 276.
  int textWidth = w - ctrlW;
  if (ctrlW > 0) textWidth -= sc(20);
  textWidth = std::max(textWidth, sc(110));
  int dh = desc.empty() ? 0 : wrappedH(*this, desc, textWidth);
  int contentH = (label.empty() ? 0 : sc(21)) + (desc.empty() ? 0 : dh + sc(3));
  // The row height is the taller of the control and the text plus 22 px padding, and at least
  // minH.
  int rowH = std::max(std::max(ctrlH, contentH) + sc(22), minH);
  int top = y;
  RECT hi{x - sc(8), top + sc(3), x + w + sc(8), top + rowH - sc(3)};
  // Separator line above every row of a card except the first.
  if (inCard && rows > 0) fillRect(hdc, RECT{x, top, x + w, top + sc(1)}, setLine);
  if (jumpMark(label, top)) {
    // The highlight fades over the last 2.6 s of the jump window. f falls from 1 to 0, so the
    // fill's blend weight falls from 0.28 to 0.1.
    double f = std::chrono::duration<double>(c.jumpUntil - c.now()).count() / 2.6;
    f = std::clamp(f, 0.0, 1.0);
    roundRect(hdc, hi.left, hi.top, hi.right, hi.bottom, sc(10), blend(colAccent, setCard, 0.1 + 0.18 * f), colAccent,
              sc(2));
  } else if (!label.empty() && ctrlW > 0 && hovered(hi)) {
    roundRect(hdc, hi.left, hi.top, hi.right, hi.bottom, sc(10), setHover, noColor, 0);
  }
  int textTop = top + (rowH - contentH) / 2;
  if (!label.empty()) {
    stext(hdc, label, setFontNormal, setText, x, textTop, x + textWidth, textTop + sc(21), tmLine);
    textTop += sc(24);
  }
  if (!desc.empty()) stext(hdc, desc, setFontText, setDim, x, textTop, x + textWidth, textTop + dh, tmWrapped);
  y += rowH;
  rows++;
  // The control is centred vertically in the row. The returned rectangle, also kept in
  // lastRowCtrl, is where the caller places it.
  int ct = top + (rowH - ctrlH) / 2;
  RECT ctrl{x + w - ctrlW, ct, x + w, ct + ctrlH};
  c.lastRowRect = hi;
  c.lastRowCtrl = ctrl;
  return ctrl;
}

// ============================================================== layout passes

void clampScroll(panelCtx& c) {
  // Scroll stops when the content's end plus a 30 px margin reaches the bottom. Content shorter
  // than the client gives 0.
  int most = std::max(0, c.contentHeight + sc(30) - c.clientH);
  c.scroll = std::clamp(c.scroll, 0, most);
}

// Repeats the page's pass, at most four times, until the scroll and the card heights stop
// changing. Card backgrounds and jump scrolling depend on values from the previous pass. Each pass
// starts with cleared hit regions, label marks, heights, jump position and placed-edit keys.
int runPasses(panelCtx& c, const passFn& pass) {
  int passes = 0;
  placedKeys placed;
  while (passes < 4) {
    passes++;
    int scrollBefore = c.scroll;
    c.hitRegions.clear();
    c.labelMarks.clear();
    c.cardHeights.clear();
    c.jumpY = -1;
    placed.clear();
    pass(placed);
    bool heightsChanged = c.cardHeights != c.prevCardHeights;
    c.prevCardHeights = c.cardHeights;
    if (c.jumpPending && c.jumpY >= 0) {
      c.jumpPending = false;
      // A pending jump scrolls so that its target sits 96 px below the top; clampScroll then keeps
      // this in range.
      c.scroll = c.jumpY - sc(96);
    }
    clampScroll(c);
    if (c.scroll == scrollBefore && !heightsChanged) break;
  }
  c.jumpPending = false;  // a jump whose target was not drawn is dropped
  // Edit controls that the final pass did not place are hidden.
  hideUnplaced(c, placed);
  return passes;
}

// ============================================================== input dispatch

bool overRegion(const panelCtx& c, int x, int y) {
  for (const auto& h : c.hitRegions)
    if (inRect(h.rc, x, y)) return true;
  return false;
}

void pressAt(panelCtx& c, int x, int y, bool right, const inputEnv& env) {
  // The right-button flag stays set until releaseAt clears it.
  if (right) c.rightButton = true;
  // Only the last-added region under the point gets the press.
  for (auto it = c.hitRegions.rbegin(); it != c.hitRegions.rend(); ++it) {
    if (!inRect(it->rc, x, y)) continue;
    // A copy: the actions may repaint, which rebuilds the list.
    hitRegion h = *it;
    if (h.drag || h.drag2) {
      // The drag region is stored and the mouse captured before its first drag call, so moveTo and
      // releaseAt can follow it. A region with both drag and click runs both.
      c.dragRegion = h;
      if (env.capture) env.capture();
      if (h.drag)
        h.drag(x);
      else
        h.drag2(x, y);
    }
    if (h.click) h.click(x, y);
    if (env.repaint) env.repaint();
    return;
  }
}

void moveTo(panelCtx& c, int x, int y, const inputEnv& env) {
  // The stored copy keeps getting drag calls even when the pointer leaves its rectangle.
  if (c.dragRegion) {
    hitRegion h = *c.dragRegion;
    if (h.drag)
      h.drag(x);
    else if (h.drag2)
      h.drag2(x, y);
  }
  // Repaints only when the pointer actually moved.
  if (x != c.hoverX || y != c.hoverY) {
    c.hoverX = x;
    c.hoverY = y;
    if (env.repaint) env.repaint();
  }
}

void releaseAt(panelCtx& c, int x, int y, bool right, const inputEnv& env) {
  if (right) c.rightButton = false;
  if (!c.dragRegion) return;
  // The drag is cleared before up runs, so a repaint triggered from inside it sees no drag in
  // progress.
  hitRegion h = std::move(*c.dragRegion);
  c.dragRegion.reset();
  if (h.up) {
    h.up(x, y);
    if (env.repaint) env.repaint();
  }
  // Release and save run after every drag, even when the region has no up action.
  if (env.release) env.release();
  // Values changed live while dragging are written once, here.
  if (env.save) env.save();
}

// ============================================================== managed edit controls

namespace {
// No scrollbar: the classic one is light in the dark window and takes no colours; the wheel and
// the caret scroll the lines.
constexpr DWORD editStyleML = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;

void placeEdit(panelCtx& c, const std::string& key, const std::string& text, DWORD style, int limit,
               std::function<void(const std::string&)> onChange, const RECT& place, const RECT& band) {
  // Index passes place no controls.
  if (c.indexMode) return;
  auto it = c.editFields.find(key);
  if (it == c.editFields.end()) {
    if (!c.edits.create) return;
    editField f;
    f.hwnd = c.edits.create(text, style, limit);
    if (!f.hwnd) return;
    // Each key's control is created once and reused on later passes. If creation fails, nothing is
    // stored and the next pass tries again.
    it = c.editFields.emplace(key, std::move(f)).first;
  }
  editField& f = it->second;
  // The action is replaced on every pass, so it captures that pass's state.
  f.onChange = std::move(onChange);
  int minTop = c.hubBand ? sc(4) + sc(84) : sc(10);
  // Shown only when the whole band lies between the top limit (below the hub band when present)
  // and 4 px above the client bottom. A partly scrolled-out edit is hidden.
  bool vis = band.top >= minTop && band.bottom <= c.clientH - sc(4);
  // Skips moving and showing when place and visibility are unchanged.
  if (f.placed && EqualRect(&f.rc, &place) && f.visible == vis) return;
  f.placed = true;
  f.rc = place;
  f.visible = vis;
  if (c.edits.move) c.edits.move(f.hwnd, place);
  if (c.edits.show) c.edits.show(f.hwnd, vis);
}
}  // namespace

void editAtOpt(panelCtx& c, const std::string& key, const std::string& text, int limit, bool upper, bool password,
               std::function<void(const std::string&)> onChange, const RECT& rc) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  if (upper) style |= ES_UPPERCASE;
  if (password) style |= ES_PASSWORD;
  int h = sc(20);
  int top = rc.top + (rc.bottom - rc.top - h) / 2;
  // A 20 px single-line edit, vertically centred in rc and inset 10 px; rc as a whole decides
  // visibility.
  RECT place{rc.left + sc(10), top, rc.right - sc(10), top + h};
  placeEdit(c, key, text, style, limit, std::move(onChange), place, rc);
}

void editAtML(panelCtx& c, const std::string& key, const std::string& text, const RECT& rc,
              std::function<void(const std::string&)> onChange) {
  RECT place{rc.left + sc(10), rc.top + sc(8), rc.right - sc(6), rc.bottom - sc(8)};
  // The multi-line edit is capped at 4000 characters.
  placeEdit(c, key, text, editStyleML, 4000, std::move(onChange), place, rc);
}

void editBox(pagePainter& p, const RECT& r) {
  COLORREF border = p.hovered(r) ? blend(colAccent, setCtlLine, 0.6) : setCtlLine;
  roundRect(p.hdc, r.left, r.top, r.right, r.bottom, sc(10), setCtl, border, sc(1));
}

void editCue(panelCtx& c, const std::string& key, const std::string& cue) {
  if (cue.empty()) return;
  auto it = c.editFields.find(key);
  if (it == c.editFields.end()) return;
  HWND h = it->second.hwnd;
  auto sent = c.editCues.find(h);
  // Sends the cue only when it differs from the last one sent to that window, so repeated passes
  // do not resend it.
  if (sent != c.editCues.end() && sent->second == cue) return;
  c.editCues[h] = cue;
  if (c.edits.cue) c.edits.cue(h, cue);
}

void destroyEdits(panelCtx& c) {
  for (auto& [key, f] : c.editFields)
    if (c.edits.destroy) c.edits.destroy(f.hwnd);
  c.editFields.clear();
  c.editCues.clear();
}

void hideUnplaced(panelCtx& c, const placedKeys& placed) {
  for (auto& [key, f] : c.editFields) {
    // Only visible fields are touched, so each stray field is hidden once.
    if (!f.visible || placed.count(key)) continue;
    f.visible = false;
    if (c.edits.show) c.edits.show(f.hwnd, false);
  }
}

bool editChanged(panelCtx& c, HWND h, const std::string& text) {
  // Looks the field up by window handle. It returns true for a managed field even when that field
  // has no action.
  for (auto& [key, f] : c.editFields) {
    if (f.hwnd != h) continue;
    if (f.onChange) {
      auto fn = f.onChange;  // the action may destroy the fields
      fn(text);
    }
    return true;
  }
  return false;
}

editBackend winEditBackend(HWND parent) {
  editBackend b;
  b.create = [parent](const std::string& text, DWORD style, int limit) -> HWND {
    HWND h = CreateWindowExW(0, L"EDIT", u16(text).c_str(), style, 0, 0, 10, 10, parent, nullptr, hInstance, nullptr);
    if (!h) return nullptr;
    SendMessageW(h, WM_SETFONT, (WPARAM)setFontNormal, TRUE);
    // The limit is applied once, at creation; reusing the control later does not change it.
    SendMessageW(h, EM_LIMITTEXT, limit, 0);
    return h;
  };
  b.move = [](HWND h, const RECT& r) {
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  b.show = [](HWND h, bool on) { ShowWindow(h, on ? SW_SHOW : SW_HIDE); };
  b.destroy = [](HWND h) { DestroyWindow(h); };
  b.cue = [](HWND h, const std::string& cue) {
    std::wstring w = u16(cue);
    // The wide string must outlive the SendMessageW call, which reads the pointer synchronously.
    SendMessageW(h, EM_SETCUEBANNER, TRUE, (LPARAM)w.c_str());
  };
  b.text = [](HWND h) { return editText(h); };
  return b;
}

std::string editText(HWND h) {
  // Reads up to 4099 characters plus the terminator. A failed read returns 0 and gives an empty,
  // trimmed string.
  std::wstring buf(4100, L'\0');
  int n = GetWindowTextW(h, buf.data(), int(buf.size()));
  buf.resize(std::max(0, n));
  return trimSpace(u8(buf));
}

std::string editTextOf(const panelCtx& c, const std::string& key) {
  auto it = c.editFields.find(key);
  // Empty for an unknown key, a missing window, or a backend without a text reader.
  if (it == c.editFields.end() || !it->second.hwnd || !c.edits.text) return "";
  return c.edits.text(it->second.hwnd);
}

// ============================================================== configuration from a page

void applyCfg(const std::function<void(Config&)>& change, cfgSave when) {
  bool fontChanged = false;
  updateCfg(
      [&](Config* c) {
        // Font size and face are compared before and after the change, inside the update, so fonts
        // are rebuilt only when one of them changed.
        int64_t size = c->fontSize;
        std::string face = c->fontFace;
        change(*c);
        fontChanged = c->fontSize != size || c->fontFace != face;
      },
      when);
  if (fontChanged) makeFonts();
  // Every change refreshes the panel and repaints the settings window, whether or not the fonts
  // changed.
  panelCalls().refresh();
  invalidateSettings();
}

void invalidateSettings() {
  // FALSE leaves the background unerased when repainting.
  if (settingsHwnd) InvalidateRect(settingsHwnd, nullptr, FALSE);
}

// ============================================================== the flash

uint64_t flashStart(flashState& f, const std::string& text, COLORREF colour, steadyTime now) {
  // Replaces any flash already shown; it lasts 2.8 s from now. The returned sequence number lets a
  // caller tell whether a later flash has replaced it.
  f.text = text;
  f.colour = colour;
  f.until = now + std::chrono::milliseconds(2800);
  return ++f.seq;
}

// Inclusive of the end time; empty text is never shown.
bool flashShown(const flashState& f, steadyTime now) { return !f.text.empty() && now <= f.until; }

void drawFlash(const panelCtx& c, const flashState& f, HDC dc, steadyTime now) {
  if (!flashShown(f, now)) return;
  // The measuring box is in plain pixels.
  HGDIOBJ old = SelectObject(dc, setFontBold);
  RECT m{0, 0, 2000, 200};
  drawText(dc, f.text, &m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  int tw = m.right - m.left;
  int h = sc(40);
  // The pill is the text width plus 46 px, capped at the client width minus 40, and centred 18 px
  // above the bottom edge.
  int width = std::min(tw + sc(46), c.clientW - sc(40));
  int left = (c.clientW - width) / 2;
  int top = c.clientH - h - sc(18);
  // A black copy offset by (2, 3) behind the pill acts as its shadow.
  roundRect(dc, left + sc(2), top + sc(3), left + width + sc(2), top + h + sc(3), h, colBlack, noColor, 0);
  roundRect(dc, left, top, left + width, top + h, h, 0x25282E, f.colour, sc(2));
  int dot = sc(10);
  // The coloured dot and the border share the flash colour.
  ellipse(dc, left + sc(14), top + (h - dot) / 2, dot, f.colour);
  stext(dc, f.text, setFontBold, setText, left + sc(30), top, left + width - sc(12), top + h, tmMidLine);
}
