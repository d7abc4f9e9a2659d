// The pixel editor: a hat of 6 x 15 and a fur pattern of 12 x 15 letters, painted with the left
// button, erased with the right one, optionally mirrored. Strokes change the live configuration
// and the file is written once when the button is released.
#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/itemdraw.h"
#include "play/items.h"
#include "mascot/wardrobe.h"
#include "mascot/breeds.h"
#include "mascot/mascot.h"
#include "mascot/pixeled.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "pet/interact.h"
#include "settings/pages.h"

namespace {
// Both grids are 15 columns wide. Only their row counts differ.
constexpr int gridW = 15;
// Colours are indexed 0 to 13, written as letters 'a' + index, so 'a' to 'n'.
constexpr int paletteSize = 14;

// "body" has 12 rows. Any other target, including "hat", has 6.
int rowsOf(const std::string& target) { return target == "body" ? 12 : 6; }

std::vector<std::string> storedRows(const Config& c, const std::string& target) {
  // Returns a copy of the stored rows, which callers then normalise to the grid size.
  return target == "body" ? *c.pixelBody : *c.pixelHat;
}
}  // namespace

pixelEditorState& pixelEditor() {
  // A function-local static: created on first call and kept for the rest of the run, shared by the
  // page and its handlers.
  static pixelEditorState s;
  return s;
}

bool pixelCellAt(int mx, int my, int gx, int gy, int cell, int n, int& row, int& col) {
  // With a non-positive cell, the function returns false before row and col are written.
  if (cell <= 0) return false;
  col = (mx - gx) / cell;  // C++ division truncates toward zero
  // For gx = 100, cell = 22 and mx = 144, col = 44 / 22 = 2.
  row = (my - gy) / cell;
  return col >= 0 && col < gridW && row >= 0 && row < n;
}

std::vector<std::string> pixelStroke(const std::vector<std::string>& rows, int n, int row, int col, char letter,
                                     bool mirror) {
  // The grid is normalised to n rows of gridW first. A stroke outside it returns the normalised
  // grid unchanged.
  std::vector<std::string> g = normGrid(rows, n, gridW);
  if (row < 0 || row >= n || col < 0 || col >= gridW) return g;
  g[row][col] = letter;
  // The mirrored column of 2 is 15 - 1 - 2 = 12. The centre column 7 maps to itself.
  if (mirror) g[row][gridW - 1 - col] = letter;
  return g;
}

void pixelPaint(const std::string& target, int row, int col, bool erase) {
  const pixelEditorState& ed = pixelEditor();
  // Erasing writes '.'. Otherwise colour 3 becomes 'a' + 3 = 'd'.
  char letter = erase ? '.' : char('a' + ed.color);
  int n = rowsOf(target);
  applyCfg(
      [&](Config& c) {
        auto g = pixelStroke(storedRows(c, target), n, row, col, letter, ed.mirror);
        if (target == "body") {
          c.pixelBody = g;
          // Painting the pattern also switches it on, so the stroke is visible at once.
          c.pixelBodyOn = true;
        } else {
          c.pixelHat = g;
        }
      },
      cfgSave::later);
}

void secPixel(pagePainter& p, placedKeys&, const Config& c) {
  pixelEditorState& ed = pixelEditor();
  panelCtx* ctx = p.ctx;
  HDC dc = p.hdc;
  p.callout("🖌", L("Linke Maustaste malt, rechte radiert. Mit „Spiegeln“ wird automatisch symmetrisch gemalt."),
            colAccent);
  p.card("🔧", L("Werkzeug"), L("Was du malst und wie."));
  RECT r = p.row(L("Was malst du?"), "", sc(330));
  choiceKeys(p, r, {"hat", "body"}, {{"hat", "Eigener Hut"}, {"body", "Eigenes Fellmuster"}}, ed.target,
             [](const std::string& key) { pixelEditor().target = key; });
  bool hat = ed.target != "body";
  if (hat) {
    r = p.row(L("Hut tragen"), L("Setzt den eigenen Hut als Kopfbedeckung."), sc(60));
    // Switching the hat off sets the head item to "auto", not to whatever was worn before.
    toggle(p, r, c.headItem == "custom", [](bool on) { applyCfg([on](Config& k) { k.headItem = on ? "custom" : "auto"; }); });
  } else {
    r = p.row(L("Muster anzeigen"), L("Malt dein Muster über das gewählte Fell."), sc(60));
    toggle(p, r, c, &Config::pixelBodyOn);
  }
  r = p.row(L("Spiegeln"), "", sc(60));
  toggle(p, r, ed.mirror, [](bool on) { pixelEditor().mirror = on; });

  p.heading(L("Farbe"));
  int sq = sc(28);
  for (int i = 0; i < paletteSize; i++) {
    int l = p.x + i * (sq + sc(8));
    COLORREF col = 0;
    pixelPalette(char('a' + i), col);
    roundRect(dc, l, p.y, l + sq, p.y + sq, sc(6), col, setLine, sc(1));
    // The ring around the chosen colour is hidden while the right button (erasing) is down.
    if (i == ed.color && !ctx->rightButton)
      roundRect(dc, l - sc(3), p.y - sc(3), l + sq + sc(3), p.y + sq + sc(3), sc(8), noColor, setText, sc(2));
    p.hit(RECT{l, p.y, l + sq, p.y + sq}, [i](int, int) { pixelEditor().color = i; });
  }
  p.y += sq + sc(16);

  int n = rowsOf(ed.target);
  std::vector<std::string> rows = normGrid(storedRows(c, ed.target), n, gridW);
  // The cell is at most sc(22) and shrinks so 15 cells fit the width less sc(200) for the preview.
  // A width of 300 gives 20. The minimum is 1.
  int cell = std::min(sc(22), (p.w - sc(200)) / gridW);
  if (cell < 1) cell = 1;
  // The hat view adds 5 rows below the 6 hat rows. There the top 5 rows of the species' body are
  // drawn faded, to show where the hat sits.
  int shown = hat ? n + 5 : n;
  int gx = p.x, gy = p.y;
  roundRect(dc, gx - sc(6), gy - sc(6), gx + gridW * cell + sc(6), gy + shown * cell + sc(6), sc(10), setInset,
            setLine, sc(1));
  const mascotLook look = lookOf(c);
  const std::vector<std::string>& body = speciesRows(look.species);
  COLORREF bodyCol = look.colours.body;
  auto fillCell = [&](int row, int k, COLORREF col) {
    fillRect(dc, RECT{gx + cell * k + 1, gy + cell * row + 1, gx + cell * (k + 1) - 1, gy + cell * (row + 1) - 1}, col);
  };
  // Guards against species rows that are shorter or fewer than the grid. Only cells that are not
  // '.' count as body.
  auto inBody = [&](int j, int k) { return j < int(body.size()) && k < int(body[j].size()) && body[j][k] != '.'; };
  if (hat)
    for (int j = 0; j < 5; j++)
      for (int k = 0; k < gridW; k++)
        if (inBody(j, k)) fillCell(6 + j, k, blend(bodyCol, setCard, 0.35));
  COLORREF base = hat ? blend(setLine, setCard, 0.5) : blend(bodyCol, setCard, 0.55);
  for (int j = 0; j < n; j++)
    for (int k = 0; k < gridW; k++) {
      // The fur pattern is only drawn over cells of the species' body. Cells outside it stay
      // empty.
      if (!hat && !inBody(j, k)) continue;
      fillCell(j, k, base);
      COLORREF col = 0;
      char ch = rows[j][k];
      // Only letters from 'a' to 'n' that pixelPalette resolves are coloured. Anything else keeps
      // the base colour.
      if (ch >= 'a' && ch <= 'n' && pixelPalette(ch, col)) fillCell(j, k, col);
    }
  hitRegion grid;
  // The hit area covers the n editable rows only, not the 5 preview rows below the hat.
  grid.rc = RECT{gx, gy, gx + gridW * cell, gy + n * cell};
  // The target and geometry are captured by value from this pass. rightButton is read on each
  // drag, so one handler both paints and erases.
  grid.drag2 = [target = ed.target, gx, gy, cell, n, ctx](int mx, int my) {
    int row = 0, col = 0;
    if (!pixelCellAt(mx, my, gx, gy, cell, n, row, col)) return;
    pixelPaint(target, row, col, ctx->rightButton);
  };
  ctx->hitRegions.push_back(std::move(grid));

  int px = gx + gridW * cell + sc(40), u = sc(5);
  // The preview is not drawn in index mode.
  if (!ctx->indexMode)
    drawLook(dc, look, px, gy + sc(40), u, headItem(c), poseHappy, wornIn("neck", c), wornIn("back", c),
             wornIn("face", c));
  // Placed under the preview, whose 12 rows of u pixels start sc(40) below the grid top. The
  // button is as wide as 15 cells.
  button(p, RECT{px, gy + sc(40) + 12 * u + sc(20), px + 15 * u, gy + sc(40) + 12 * u + sc(52)}, "Alles löschen",
         btnNormal, [target = ed.target] {
           if (messageBox(L("Bild wirklich löschen?"), "Brelvo Desktop Overlay", MB_YESNO | MB_ICONWARNING) != IDYES)
             return;
           // Clearing stores an empty list through a plain applyCfg call, unlike the strokes,
           // which pass cfgSave::later.
           applyCfg([&](Config& k) {
             if (target == "body")
               k.pixelBody = strList{};
             else
               k.pixelHat = strList{};
           });
         });
  // Moves below every shown row, the hat's preview rows included.
  p.y = gy + shown * cell + sc(20);
  p.info(L("Eigene Pixel-Teile siehst nur du – im Team werden sie nicht mitgeschickt."), setMuted);
}
