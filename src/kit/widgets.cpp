// Panel widgets and the preview miniatures. Each draws from its arguments and the hover position,
// registers its hit regions and keeps no state of its own.
#include "kit/widgets.h"

#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "win/tables.h"
#include "win/win32.h"
#include "kit/paint.h"
#include "kit/theme.h"

namespace {

// Returns an empty string for a key missing from labels, otherwise the label passed through L.
// Callers treat empty as unknown.
std::string labelOf(const labelMap& labels, const std::string& key) {
  auto it = labels.find(key);
  return it == labels.end() ? std::string() : L(it->second);
}

// This is the flash text for a confirmed choice: the label with a check mark appended.
std::string checked(const std::string& label) { return label + " ✓"; }

// Draws a disc as a square roundRect whose radius equals its diameter, with no border.
void circle(HDC dc, int x, int y, int d, COLORREF fill) { roundRect(dc, x, y, x + d, y + d, d, fill, noColor, 0); }

}  // namespace

// ============================================================== toggle

void toggle(pagePainter& p, const RECT& r, bool on, std::function<void(bool)> action) {
  // A plain toggle is a toggleTry whose action always reports success, so the empty fail text is
  // never flashed.
  toggleTry(p, r, on,
            [action = std::move(action)](bool next) {
              if (action) action(next);
              return true;
            },
            "");
}

void toggleTry(pagePainter& p, const RECT& r, bool on, std::function<bool(bool)> action, const std::string& failText) {
  panelCtx& c = *p.ctx;
  // The track is right-aligned and vertically centred in r. action receives the new state and
  // returns whether it took; the click's flash then reports either failText or the new state.
  int trackW = sc(48), trackH = sc(26);
  int trackLeft = r.right - trackW;
  int trackTop = r.top + (r.bottom - r.top - trackH) / 2;
  RECT track{trackLeft, trackTop, r.right, trackTop + trackH};
  // Given the control rectangle of the row just drawn, the whole row is the switch.
  bool rowToggle = EqualRect(&r, &c.lastRowCtrl);
  // Hovering anywhere on the row counts only when r is that row's control rectangle.
  bool hot = p.hovered(track) || (rowToggle && p.hovered(c.lastRowRect));
  COLORREF fill = on ? colAccent : setTrack;
  COLORREF border = on ? colAccent : 0x69717E;
  // Hover lightens the fill by mixing it with white.
  if (hot) fill = blend(fill, colWhite, 0.84);
  roundRect(p.hdc, track.left, track.top, track.right, track.bottom, trackH, fill, border, sc(1));
  int knob = sc(18);
  // The knob sits 4 scaled pixels inside the track's right end when on (18 + 4 = 22 from r.right),
  // or its left end when off.
  int kx = on ? r.right - sc(22) : trackLeft + sc(4);
  circle(p.hdc, kx, trackTop + sc(4), knob, on ? colWhite : 0xCCD4DE);
  // The on/off word appears only when r is at least 36 scaled pixels wider than the track. It is
  // right-aligned, ending 10 pixels before the track.
  if (r.right - r.left >= sc(48) + sc(36))
    stext(p.hdc, on ? L("An") : L("Aus"), setFontBold, on ? setText : setDim, r.left, r.top, trackLeft - sc(10),
          r.bottom, tmRight);
  // on is captured at paint time, so a click applies !on, and a null action counts as done.
  // Example: clicking an off switch whose action returns false flashes failText in yellow.
  p.hit(rowToggle ? c.lastRowRect : track, [cp = &c, on, action, failText](int, int) {
    bool done = !action || action(!on);
    if (!cp->flash) return;
    if (!done)
      cp->flash(failText, setYellow);
    else if (!on)
      cp->flash(L("Eingeschaltet ✓"), colOk);
    else
      cp->flash(L("Ausgeschaltet"), setDim);
  });
}

// ============================================================== stepper and segments

void choice(pagePainter& p, const RECT& r, const std::string& text, std::function<void()> prev,
            std::function<void()> next) {
  // Draws a stepper: ‹ and › at the ends with text between. Each half of r, not only its arrow, is
  // the hit area for prev or next.
  HDC dc = p.hdc;
  roundRect(dc, r.left, r.top, r.right, r.bottom, sc(10), setCtl, setCtlLine, sc(1));
  int in = sc(3), aw = sc(30);
  int mid = (r.left + r.right) / 2;
  RECT la{r.left + in, r.top + in, r.left + in + aw, r.bottom - in};
  RECT ra{r.right - in - aw, r.top + in, r.right - in, r.bottom - in};
  RECT lh{r.left, r.top, mid, r.bottom}, rh{mid, r.top, r.right, r.bottom};
  // side 0 is the left arrow and side 1 the right. Hover is tested on the whole half, so an arrow
  // lights whenever its half is hovered.
  for (int side = 0; side < 2; side++) {
    const RECT& area = side ? ra : la;
    bool hot = p.hovered(side ? rh : lh);
    if (hot) roundRect(dc, area.left, area.top, area.right, area.bottom, sc(8), setCtlHi, noColor, 0);
    stext(dc, side ? "›" : "‹", setFontTitle, hot ? setText : setDim, area.left, area.top, area.right, area.bottom,
          tmCentred);
  }
  // The text is clipped between the two arrows with 4 scaled pixels of margin on each side.
  stext(dc, text, setFontNormal, setText, la.right + sc(4), r.top, ra.left - sc(4), r.bottom, tmCentredCut);
  p.hit(lh, [prev](int, int) {
    if (prev) prev();
  });
  p.hit(rh, [next](int, int) {
    if (next) next();
  });
}

void segmented(pagePainter& p, const RECT& r, const std::vector<std::string>& keys, const labelMap& labels,
               const std::string& current, keyAction action) {
  // With no keys, nothing is drawn and no hits are registered.
  if (keys.empty()) return;
  HDC dc = p.hdc;
  roundRect(dc, r.left, r.top, r.right, r.bottom, sc(10), setCtl, setCtlLine, sc(1));
  int n = int(keys.size());
  // Segments get equal widths by integer division, and the last one runs to r.right to take the
  // remainder. Example: width 100 with 3 keys gives 33, 33 and 34.
  int segW = (r.right - r.left) / n;
  // A current value not among keys highlights the first key. A click on that key still acts,
  // because it differs from current.
  bool known = std::find(keys.begin(), keys.end(), current) != keys.end();
  const std::string& selected = known ? current : keys[0];
  int in = sc(3);
  for (int i = 0; i < n; i++) {
    RECT seg{r.left + segW * i, r.top, i == n - 1 ? r.right : r.left + segW * (i + 1), r.bottom};
    RECT inner{seg.left + in, seg.top + in, seg.right - in, seg.bottom - in};
    COLORREF textCol = setSoftText;
    if (keys[i] == selected) {
      roundRect(dc, inner.left, inner.top, inner.right, inner.bottom, sc(8), colAccent, noColor, 0);
      textCol = setOnAccent;
    } else if (p.hovered(seg)) {
      roundRect(dc, inner.left, inner.top, inner.right, inner.bottom, sc(8), setCtlHi, noColor, 0);
      textCol = setText;
    }
    std::string label = labelOf(labels, keys[i]);
    stext(dc, label, setFontBold, textCol, inner.left, inner.top, inner.right, inner.bottom, tmCentredCut);
    std::string key = keys[i];
    panelCtx* c = p.ctx;
    // Clicking the current segment does nothing. Any other segment calls action and flashes its
    // label with a check mark.
    p.hit(seg, [c, key, current, label, action](int, int) {
      if (key == current) return;
      if (action) action(key);
      if (c->flash) c->flash(checked(label), colOk);
    });
  }
}

void choiceKeys(pagePainter& p, const RECT& r, const std::vector<std::string>& keys, const labelMap& labels,
                const std::string& current, keyAction action) {
  // Two to four keys become segments if every bold label plus 18 scaled pixels fits its share.
  // Otherwise, and for one or five or more keys, a stepper is drawn.
  int n = int(keys.size());
  if (n >= 2 && n <= 4) {
    int segW = (r.right - r.left) / n;
    bool fit = true;
    for (const auto& k : keys)
      if (segW < textW(*p.ctx, p.hdc, labelOf(labels, k), setFontBold) + sc(18)) fit = false;
    if (fit) return segmented(p, r, keys, labels, current, action);
  }
  std::string shown = labelOf(labels, current);
  // An unknown current shows the first key's label.
  if (shown.empty() && !keys.empty()) shown = labelOf(labels, keys[0]);
  // idx equals keys.size() when current is not found.
  auto idx = std::find(keys.begin(), keys.end(), current) - keys.begin();
  auto step = [keys, labels, idx, action, c = p.ctx](int dir) {
    if (keys.empty()) return;
    int n = int(keys.size());
    // Stepping wraps at both ends, and from an unknown current either arrow picks keys[0].
    // Example: 3 keys, idx 0 and dir -1 give (0 - 1 + 3) % 3 = 2.
    int i = idx >= n ? 0 : int((idx + dir + n) % n);
    if (action) action(keys[i]);
    if (c->flash) c->flash(checked(labelOf(labels, keys[i])), colOk);
  };
  choice(p, r, shown, [step] { step(-1); }, [step] { step(1); });
}

// ============================================================== slider

int sliderValueAt(int x, int trackLeft, int trackRight, int min, int max) {
  // A zero-width or inverted track maps every x to min.
  double f = trackRight > trackLeft ? double(x - trackLeft) / double(trackRight - trackLeft) : 0.0;
  // Clamping makes drags past either end stick at min or max. Example: track 100..300, range 0..10
  // and x 250 give f 0.75, so the result is int(7.5 + 0.5) = 8.
  f = std::clamp(f, 0.0, 1.0);
  // + 0.5 picks the value nearest to the mouse.
  return min + int(f * double(max - min) + 0.5);
}

void slider(pagePainter& p, const RECT& r, int min, int max, int value, std::function<void(int)> action,
            const std::string& valueText) {
  HDC dc = p.hdc;
  // The value box is at least 62 scaled pixels wide and grows with its text. The track takes the
  // rest, but is kept at least 10 scaled pixels long.
  int boxW = std::max(textW(*p.ctx, dc, valueText, setFontBold) + sc(20), sc(62));
  roundRect(dc, r.right - boxW, r.top + sc(3), r.right, r.bottom - sc(3), sc(8), setCtl, setCtlLine, sc(1));
  stext(dc, valueText, setFontBold, setText, r.right - boxW, r.top + sc(3), r.right, r.bottom - sc(3), tmCentred);
  int trackLeft = r.left + sc(10);
  int trackRight = std::max(r.left + sc(20), r.right - boxW - sc(18));
  int mid = (r.top + r.bottom) / 2;
  roundRect(dc, trackLeft, mid - sc(3), trackRight, mid + sc(3), sc(6), setTrack, noColor, 0);
  // Maps the value back to a knob position the same way, clamped so an out-of-range value sits at
  // an end. max <= min puts the knob at the left.
  double f = max > min ? double(value - min) / double(max - min) : 0.0;
  f = std::clamp(f, 0.0, 1.0);
  int knobX = trackLeft + int(double(trackRight - trackLeft) * f);
  // The accent fill up to the knob is drawn only when it has length.
  if (knobX > trackLeft) roundRect(dc, trackLeft, mid - sc(3), knobX, mid + sc(3), sc(6), colAccent, noColor, 0);
  // The hit band reaches 10 scaled pixels past each end of the track. Hovering the band enlarges
  // the knob from 20 to 22.
  RECT band{trackLeft - sc(10), r.top, trackRight + sc(10), r.bottom};
  int d = p.hovered(band) ? sc(22) : sc(20);
  circle(dc, knobX - d / 2, mid - d / 2, d, colAccent);
  circle(dc, knobX - d / 2 + sc(4), mid - d / 2 + sc(4), d - sc(8), colWhite);
  // The region carries a drag callback that takes an x, instead of the click callback p.hit
  // registers. The region is pushed straight onto the context's hit regions.
  hitRegion h;
  h.rc = band;
  h.drag = [trackLeft, trackRight, min, max, action](int x) {
    if (action) action(sliderValueAt(x, trackLeft, trackRight, min, max));
  };
  p.ctx->hitRegions.push_back(std::move(h));
}

// ============================================================== bound to a field

keyAction storeKey(std::string Config::*field) {
  // The returned action writes the key into the named string field through applyCfg. The member
  // pointer lets one helper serve any string setting.
  return [field](const std::string& key) { applyCfg([&](Config& k) { k.*field = key; }); };
}

void toggle(pagePainter& p, const RECT& r, const Config& c, bool Config::*field) {
  // Binds a switch to a bool field; each flip goes through applyCfg.
  toggle(p, r, c.*field, [field](bool on) { applyCfg([&](Config& k) { k.*field = on; }); });
}

void toggle(pagePainter& p, const RECT& r, const Config& c, negated n) {
  // For a field whose meaning is the opposite, the switch shows and stores the field's negation.
  toggle(p, r, !(c.*n.field), [field = n.field](bool on) { applyCfg([&](Config& k) { k.*field = !on; }); });
}

void slider(pagePainter& p, const RECT& r, int min, int max, const Config& c, int64_t Config::*field,
            const std::string& valueText) {
  // Every step of the drag is live; the release saves.
  slider(p, r, min, max, int(c.*field),
         [field](int v) { applyCfg([&](Config& k) { k.*field = v; }, cfgSave::later); }, valueText);
}

void choiceKeys(pagePainter& p, const RECT& r, const std::vector<std::string>& keys, const labelMap& labels,
                const Config& c, std::string Config::*field) {
  choiceKeys(p, r, keys, labels, c.*field, storeKey(field));
}

void choiceKeys(pagePainter& p, const RECT& r, const std::vector<std::string>& keys, const labelMap& labels,
                const Config& c, int64_t Config::*field) {
  // Integer settings travel as key strings. The value is formatted with itoa and a chosen key is
  // parsed back with atoiSafe. Selection matches by string, so a key is shown as current only when
  // it equals itoa's text for the value.
  choiceKeys(p, r, keys, labels, itoa(c.*field), [field](const std::string& key) {
    applyCfg([&](Config& k) { k.*field = atoiSafe(key); });
  });
}

void swatches(pagePainter& p, const RECT& r, const std::vector<accentRow>& entries, const Config& c,
              std::string Config::*field) {
  swatches(p, r, entries, storeKey(field), c.*field);
}

void optionGrid(pagePainter& p, const std::vector<std::string>& keys, const labelMap& labels, const Config& c,
                std::string Config::*field, int minTileW, int tileH,
                const std::function<void(HDC, const RECT&, const std::string&)>& preview) {
  optionGrid(p, keys, labels, c.*field, minTileW, tileH, preview, storeKey(field));
}

void editAtOpt(panelCtx& ctx, const std::string& key, const Config& c, std::string Config::*field, int limit,
               const RECT& rc) {
  // Each text the editor reports is stored into the string field through applyCfg. limit and the
  // rectangle pass through unchanged.
  editAtOpt(ctx, key, c.*field, limit, false, false,
            [field](const std::string& text) { applyCfg([&](Config& k) { k.*field = text; }); }, rc);
}

// ============================================================== buttons and key caps

void button(pagePainter& p, const RECT& r, const std::string& label, int kind, std::function<void()> action) {
  // There are three palettes: normal, primary in the accent, and fixed colours for danger. Hover
  // uses the normal hover colour, or lightens the other two with white.
  COLORREF fill = setCtl, border = setCtlLine, text = setText;
  if (kind == btnPrimary) {
    fill = border = colAccent;
    text = setOnAccent;
  } else if (kind == btnDanger) {
    fill = 0x2C2C84;
    border = 0x4646A8;
    text = 0xE8E8FF;
  }
  if (p.hovered(r)) fill = kind == btnNormal ? setCtlHi : blend(fill, colWhite, 0.85);
  roundRect(p.hdc, r.left, r.top, r.right, r.bottom, sc(10), fill, border, sc(1));
  // The label goes through L here, so callers pass the text itself, not L(label).
  stext(p.hdc, L(label), setFontBold, text, r.left + sc(8), r.top, r.right - sc(8), r.bottom, tmCentredCut);
  p.hit(r, [action](int, int) {
    if (action) action();
  });
}

void keycap(pagePainter& p, const RECT& r, const std::string& keyText, std::function<void()> action) {
  HDC dc = p.hdc;
  // A darker base drawn at full height under a cap 3 scaled pixels shorter makes the key look
  // raised.
  roundRect(dc, r.left, r.top, r.right, r.bottom, sc(10), 0x14161A, noColor, 0);
  int capB = r.bottom - sc(3);
  roundRect(dc, r.left, r.top, r.right, capB, sc(10), p.hovered(r) ? setCtlHi : setCtl, setCtlLine, sc(1));
  // An empty key text shows a dimmed placeholder instead.
  bool none = keyText.empty();
  stext(dc, none ? L("– keine –") : keyText, setFontBold, none ? setDim : setText, r.left + sc(8), r.top,
        r.right - sc(8), capB, tmCentredCut);
  p.hit(r, [action](int, int) {
    if (action) action();
  });
}

// ============================================================== swatches, badges, tiles, bars

void swatches(pagePainter& p, const RECT& r, const std::vector<accentRow>& entries, keyAction action,
              const std::string& current) {
  int n = int(entries.size());
  if (n == 0) return;
  HDC dc = p.hdc;
  int size = sc(26), gap = sc(8);
  // If n swatches of 26 with gaps of 8 do not fit, the gap shrinks to 5 and the size to an equal
  // share, but never below 14. Example at scale 1: width 200 with 8 entries needs 264, so the size
  // becomes (200 + 5) / 8 - 5 = 20.
  if (n * (size + gap) - gap > r.right - r.left) {
    gap = sc(5);
    size = std::max(int(sc(14)), int((r.right - r.left + gap) / n - gap));
  }
  // The row is right-aligned in r but never starts left of r.left, so a row still too wide runs
  // past r.right.
  int left = std::max(int(r.left), int(r.right - n * (size + gap) + gap));
  int top = r.top + (r.bottom - r.top - size) / 2;
  for (const auto& e : entries) {
    RECT ring{left - sc(3), top - sc(3), left + size + sc(3), top + size + sc(3)};
    // The selected swatch gets a 2-pixel ring in the text colour; a hovered one gets a thinner
    // muted ring.
    bool sel = current == e.key;
    if (sel)
      roundRect(dc, ring.left, ring.top, ring.right, ring.bottom, size + sc(6), noColor, setText, sc(2));
    else if (p.hovered(ring))
      roundRect(dc, ring.left, ring.top, ring.right, ring.bottom, size + sc(6), noColor, setMuted, sc(1));
    // A colour of 0 draws an empty disc with a dash instead of a coloured disc.
    if (e.color != 0) {
      circle(dc, left, top, size, e.color);
      if (sel) stext(dc, "✓", setFontBold, setOnAccent, left, top, left + size, top + size, tmCentred);
    } else {
      roundRect(dc, left, top, left + size, top + size, size, setCtl, setCtlLine, sc(2));
      fillRect(dc, RECT{left + size / 4, top + size / 2 - 1, left + size - size / 4, top + size / 2 + 1}, setDim);
    }
    std::string key = e.key, label = L(e.label);
    panelCtx* c = p.ctx;
    // Unlike segmented, clicking the selected swatch calls action again and flashes.
    p.hit(ring, [c, key, label, action](int, int) {
      if (action) action(key);
      if (c->flash) c->flash(checked(label), colOk);
    });
    left += size + gap;
  }
}

void checkBadge(pagePainter& p, int left, int top) {
  int d = sc(22);
  circle(p.hdc, left, top, d, colAccent);
  stext(p.hdc, "✓", setFontBold, setOnAccent, left, top, left + d, top + d, tmCentred);
}

void optionGrid(pagePainter& p, const std::vector<std::string>& keys, const labelMap& labels,
                const std::string& current, int minTileW, int tileH,
                const std::function<void(HDC, const RECT&, const std::string&)>& preview,
                keyAction action) {
  int n = int(keys.size());
  if (n == 0) return;
  panelCtx& c = *p.ctx;
  int gap = sc(10);
  // Fits as many tiles of minTileW with gaps as p.w allows, between 1 and n columns. Example: p.w
  // 400, minTileW 120 and gap 10 give 410 / 130 = 3 columns, each (400 - 20) / 3 = 126 wide.
  int cols = std::clamp((p.w + gap) / std::max(1, minTileW + gap), 1, n);
  int tileW = (p.w - gap * (cols - 1)) / cols;
  for (int i = 0; i < n; i++) {
    int left = p.x + (i % cols) * (tileW + gap);
    int top = p.y + (i / cols) * (tileH + gap);
    RECT t{left, top, left + tileW, top + tileH};
    const std::string& key = keys[i];
    bool sel = key == current;
    std::string label = labelOf(labels, key);
    // Tiles are painted only outside indexMode and when they overlap the client height. Hits are
    // registered for every tile, and the layout advances the same way either way.
    if (!c.indexMode && t.bottom > 0 && t.top < c.clientH) {
      bool hot = p.hovered(t);
      COLORREF border = sel ? colAccent : hot ? setCtlLine : setLine;
      roundRect(p.hdc, t.left, t.top, t.right, t.bottom, sc(12), hot ? setHover : setInset, border,
                sel ? sc(2) : sc(1));
      // The preview gets the tile inset by 8 on three sides and by 32 at the bottom, where the
      // label goes.
      if (preview) preview(p.hdc, RECT{t.left + sc(8), t.top + sc(8), t.right - sc(8), t.bottom - sc(32)}, key);
      stext(p.hdc, label, sel ? setFontBold : setFontNormal, sel ? setText : setSoftText, t.left + sc(6),
            t.bottom - sc(30), t.right - sc(6), t.bottom - sc(6), tmCentredCut);
      if (sel) checkBadge(p, t.right - sc(28), t.top + sc(4));
    }
    panelCtx* cp = &c;
    p.hit(t, [cp, key, current, label, action](int, int) {
      if (key == current) return;
      if (action) action(key);
      if (cp->flash) cp->flash(checked(label), colOk);
    });
  }
  // Uses ceiling division for the row count. p.y moves past all rows, then 16 scaled pixels
  // replace the last gap, and the whole grid counts as one row in p.rows.
  int rowsN = (n + cols - 1) / cols;
  p.y += rowsN * (tileH + gap) + sc(16) - gap;
  p.rows++;
}

void miniBar(HDC dc, int left, int top, int width, int height, COLORREF colour, bool square) {
  // Zero or negative width draws nothing. square gives a plain rectangle; otherwise the bar is a
  // fully rounded pill.
  if (width <= 0) return;
  if (square)
    fillRect(dc, RECT{left, top, left + width, top + height}, colour);
  else
    roundRect(dc, left, top, left + width, top + height, height, colour, noColor, 0);
}

void progressBar(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour, float fraction) {
  roundRect(dc, l, t, r, b, sc(5), setCtl, noColor, 0);
  // The fraction is clamped to 0..1, and a fill of 3 pixels or less is not drawn.
  int fw = int((r - l) * std::clamp(fraction, 0.0f, 1.0f));
  if (fw > 3) roundRect(dc, l, t, l + fw, b, sc(5), colour, noColor, 0);
}

// ============================================================== previews

void drawStyleMini(HDC dc, int l, int t, int r, int b, const std::string& style, COLORREF bg, COLORREF card,
                   COLORREF text, COLORREF dim, COLORREF acc) {
  // Anything under 30×24 scaled draws nothing. The frame imitates each style's backdrop in small
  // with the given colours, not the current ones, and then draws a shared mock layout on top.
  if (r - l < sc(30) || b - t < sc(24)) return;
  bool pixel = style == "pixel";
  if (style == "neon") {
    roundRect(dc, l, t, r, b, sc(10), blend(bg, colBlack, 0.45), acc, sc(2));
    roundRect(dc, l + sc(3), t + sc(3), r - sc(3), b - sc(3), sc(10), noColor, blend(acc, bg, 0.35), sc(1));
  } else if (style == "soft") {
    roundRect(dc, l + sc(3), t + sc(4), r, b, sc(18), blend(bg, colBlack, 0.45), noColor, 0);
    roundRect(dc, l, t, r - sc(3), b - sc(4), sc(18), blend(card, bg, 0.5), noColor, 0);
  } else if (style == "glass") {
    vGrad(dc, l, t, r, b, blend(bg, colBlack, 0.8), blend(card, colWhite, 0.78));
    fillRect(dc, RECT{l + sc(8), t + sc(1), r - sc(8), t + sc(2)}, blend(text, bg, 0.6));
    roundRect(dc, l, t, r, b, sc(4), noColor, blend(text, bg, 0.3), sc(1));
  } else if (pixel) {
    fillRect(dc, RECT{l, t, r, b}, bg);
    fillRect(dc, RECT{l, t, r, t + sc(3)}, acc);
    fillRect(dc, RECT{l, b - sc(3), r, b}, blend(acc, colBlack, 0.6));
  } else if (style == "aurora") {
    vGrad(dc, l, t, r, b, blend(bg, colBlack, 0.85), blend(acc, bg, 0.32));
    if (r - l > sc(60) && b - t > sc(40)) {
      circle(dc, r - sc(30), t + sc(4), sc(24), blend(acc, bg, 0.45));
      circle(dc, l + sc(4), b - sc(20), sc(16), blend(0xEB7DAA, bg, 0.4));
    }
  } else {
    roundRect(dc, l, t, r, b, sc(10), bg, blend(text, bg, 0.18), sc(1));
  }
  // The mock content is an avatar (square in pixel, round otherwise), a title bar 60% of the space
  // beside it, and a text line at 85% of the inner width D.
  int x0 = l + sc(9);
  int y0 = t + sc(9) + (pixel ? sc(2) : 0);
  int D = (r - l) - 2 * sc(9);
  int av = sc(12);
  if (pixel)
    fillRect(dc, RECT{x0, y0, x0 + av, y0 + av}, acc);
  else
    circle(dc, x0, y0, av, acc);
  miniBar(dc, x0 + av + sc(6), y0 + sc(3), (D - av - sc(6)) * 6 / 10, sc(6), acc, pixel);
  miniBar(dc, x0, y0 + av + sc(8), D * 85 / 100, sc(4), blend(text, bg, 0.7), pixel);
  // Frames taller than 50 scaled pixels add a second line and a progress bar with a 60% fill along
  // the bottom.
  if (b - t > sc(50)) {
    miniBar(dc, x0, y0 + av + sc(16), D * 55 / 100, sc(4), blend(dim, bg, 0.6), pixel);
    int py = b - sc(9) - sc(5);
    miniBar(dc, x0, py, D, sc(5), blend(text, bg, 0.15), pixel);
    miniBar(dc, x0, py, D * 6 / 10, sc(5), acc, pixel);
  }
}

void drawMediaMini(HDC dc, int l, int t, int r, int b, const std::string& layout, COLORREF bg, COLORREF text,
                   COLORREF acc) {
  // "compact" draws a single bar and returns; "vinyl" draws concentric discs; any other layout
  // draws a square cover.
  if (r - l < sc(40) || b - t < sc(30)) return;
  if (layout == "compact") {
    // The cover is 10 scaled pixels smaller than the bar, leaving a 5-pixel margin around it.
    int bar = sc(28), cover = sc(28) - sc(10);
    int tb = t + (b - t - bar) / 2;
    roundRect(dc, l, tb, r, tb + bar, sc(10), bg, blend(text, bg, 0.18), sc(1));
    roundRect(dc, l + sc(5), tb + sc(5), l + sc(5) + cover, tb + sc(5) + cover, sc(4), blend(acc, bg, 0.6), noColor,
              0);
    miniBar(dc, l + cover + sc(12), tb + sc(9), ((r - l) - cover - sc(20)) * 6 / 10, sc(5), blend(text, bg, 0.75),
            false);
    fillRect(dc, RECT{l + sc(8), tb + bar - sc(4), l + sc(8) + ((r - l) - sc(16)) * 55 / 100, tb + bar - sc(2)}, acc);
    return;
  }
  roundRect(dc, l, t, r, b, sc(10), bg, blend(text, bg, 0.18), sc(1));
  // m is the cover's side: the frame height minus 8 scaled pixels of margin at top and bottom.
  int m = (b - t) - sc(16);
  int cx = l + sc(8), cy = t + sc(8);
  if (layout == "vinyl") {
    struct ringStep {
      int k;
      COLORREF c;
    };
    // Each ring is inset by k on every side, so its diameter is m - 2k. Later rings paint over
    // earlier ones, ending with an accent centre inset 35% of m.
    const ringStep rings[] = {{0, 0x101012}, {m / 6, 0x262628}, {m / 5, 0x101012}, {35 * m / 100, acc}};
    for (const auto& ring : rings) circle(dc, cx + ring.k, cy + ring.k, m - 2 * ring.k, ring.c);
  } else {
    roundRect(dc, cx, cy, cx + m, cy + m, sc(6), blend(acc, bg, 0.6), noColor, 0);
  }
  // The text bars start 8 pixels right of the cover. The last two overlap as a track and its 60%
  // fill.
  int x1 = cx + m + sc(8);
  int avail = r - sc(8) - x1;
  miniBar(dc, x1, cy + sc(2), avail * 7 / 10, sc(6), blend(text, bg, 0.8), false);
  miniBar(dc, x1, cy + sc(12), avail * 45 / 100, sc(4), blend(text, bg, 0.45), false);
  miniBar(dc, x1, b - sc(13), r - sc(8) - x1, sc(4), blend(text, bg, 0.15), false);
  miniBar(dc, x1, b - sc(13), avail * 6 / 10, sc(4), acc, false);
}

// Keys and labels of the position setting; each label goes through L when it is shown.
const std::vector<std::pair<std::string, std::string>> positionChoices = {
    {"top-right", "Oben rechts"},     {"top-left", "Oben links"},         {"bottom-right", "Unten rechts"},
    {"bottom-left", "Unten links"},   {"custom", "Eigene Position"},
};

// Draws a small screen on a stand with four corner buttons, the current position's label beside
// it, and a button below for the custom position, which has no corner.
void positionPicker(pagePainter& p, const RECT& r, const std::string& current, keyAction action) {
  HDC dc = p.hdc;
  int l = r.left, t = r.top;
  int sw = sc(124), sh = sc(72);
  roundRect(dc, l, t, l + sw, t + sh, sc(8), setInset, setCtlLine, sc(2));
  int cx = l + sc(62);
  fillRect(dc, RECT{cx - sc(8), t + sh, cx + sc(8), t + sh + sc(7)}, setCtlLine);
  roundRect(dc, cx - sc(24), t + sh + sc(6), cx + sc(24), t + sh + sc(11), sc(4), setCtlLine, noColor, 0);
  // A key not found in positionChoices gets an empty label.
  auto labelOfKey = [](const std::string& key) {
    for (const auto& [k, label] : positionChoices)
      if (k == key) return L(label);
    return std::string();
  };
  int bw = sc(42), bh = sc(24), in = sc(6);
  struct corner {
    const char* key;
    int left, top;
  };
  const corner corners[] = {{"top-left", l + in, t + in},
                            {"top-right", l + sw - in - bw, t + in},
                            {"bottom-left", l + in, t + sh - in - bh},
                            {"bottom-right", l + sw - in - bw, t + sh - in - bh}};
  panelCtx* c = p.ctx;
  for (const auto& k : corners) {
    RECT b{k.left, k.top, k.left + bw, k.top + bh};
    bool sel = current == k.key;
    // The selected corner is filled with the accent, and its two mock lines switch to the
    // on-accent colour.
    COLORREF fill = sel ? colAccent : p.hovered(b) ? setCtlHi : setCtl;
    roundRect(dc, b.left, b.top, b.right, b.bottom, sc(6), fill, noColor, 0);
    COLORREF line = sel ? setOnAccent : setCtlLine;
    fillRect(dc, RECT{b.left + sc(6), b.top + sc(7), b.right - sc(12), b.top + sc(10)}, line);
    fillRect(dc, RECT{b.left + sc(6), b.top + sc(14), b.right - sc(18), b.top + sc(17)}, line);
    std::string key = k.key, label = labelOfKey(k.key);
    p.hit(b, [c, key, label, action](int, int) {
      if (action) action(key);
      if (c->flash) c->flash(checked(label), colOk);
    });
  }
  int xr = l + sw + sc(14);
  stext(dc, labelOfKey(current), setFontBold, setText, xr, t + sc(4), r.right, t + sc(26), tmLine);
  stext(dc, L("Ecke anklicken"), setFontText, setDim, xr, t + sc(25), r.right, t + sc(44), tmLine);
  std::string custom = L("Eigene Position");
  // The button is primary while current is "custom". The button translates its label itself, while
  // custom holds the translated text for the flash.
  button(p, RECT{xr, r.bottom - sc(34), r.right, r.bottom}, "Eigene Position",
         current == "custom" ? btnPrimary : btnNormal, [c, custom, action] {
           if (action) action("custom");
           if (c->flash) c->flash(checked(custom), colOk);
         });
}
