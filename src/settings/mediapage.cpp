// The Media page: the media card on or off, and its design, style, colours, opacity and width,
// each of its own or taken over from the overlay. A change of the look shows the card for a few
// seconds, so the user sees it.
#include <chrono>

#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/win32.h"
#include "media/mediaosd.h"
#include "media/mediawin.h"
#include "kit/theme.h"
#include "settings/pages.h"

namespace {

void showCard() { showMediaCard(std::chrono::seconds(4)); }

// Commits one key and shows the card with it.
keyAction commitShown(std::string Config::*key) {
  // The returned action keeps the member pointer. k.*key writes the picked string into that field
  // of the config applyCfg hands over. For example, commitShown(&Config::mediaTheme)("x") stores
  // "x" in mediaTheme and then shows the card.
  return [key](const std::string& v) {
    applyCfg([key, v](Config& k) { k.*key = v; });
    showCard();
  };
}

}  // namespace

// Each part falls back to the overlay on its own: an empty mediaTheme uses c.theme, and an empty
// mediaAccent uses colAccent.
mediaLookColours mediaEffectiveLook(const Config& c) {
  mediaLookColours out;
  out.theme = &themeByKey(c.mediaTheme.empty() ? c.theme : c.mediaTheme);
  out.accent = c.mediaAccent.empty() ? colAccent : accentByKey(c.mediaAccent);
  // The style is tested with isStyleKey rather than for emptiness, so both "" and any unknown key
  // fall back to curStyle().
  out.style = isStyleKey(c.mediaLook) ? c.mediaLook : curStyle();
  return out;
}

// With least 40, a value of 39 stores 0, which means "as the overlay", and 40 stores 40.
int mediaSliderStore(int value, int least) { return value < least ? 0 : value; }

void secMedia(pagePainter& p, placedKeys&, const Config& c) {
  p.card("🎵", L("Medien-Overlay"), L("Eine eigene Karte für Musik und Lautstärke."));
  RECT r = p.row(L("Eigenes Medien-Overlay"),
                 L("Zeigt bei Medien- und Lautstärketasten und bei neuen Songs eine Karte mit Titel, App, Lautstärke "
                   "und ⏮ ⏯ ⏭ (im Maus-Modus anklickbar)."),
                 sc(60));
  // syncMediaOverlay runs after the value is stored, so the overlay window follows the switch
  // straight away.
  toggle(p, r, c.mediaOverlay, [](bool on) {
    applyCfg([on](Config& k) { k.mediaOverlay = on; });
    syncMediaOverlay();
  });
  // With the overlay off, only the hint is drawn. None of the design, colour or size controls
  // appear.
  if (!c.mediaOverlay) {
    p.callout("💡", L("Schalte das Medien-Overlay ein, um Design, Farben und Größe der Musik-Karte einzustellen."),
              setMuted);
    return;
  }
  r = p.row(L("Windows-Medienfenster ausblenden"),
            L("Blendet das Lautstärke-/Medienfenster von Windows aus, damit nur noch das Overlay erscheint. Klappt "
              "unter Windows 10 zuverlässig, Windows 11 zeigt sein eigenes evtl. trotzdem."),
            sc(60));
  toggle(p, r, c.hideWinMediaOsd, [](bool on) {
    applyCfg([on](Config& k) { k.hideWinMediaOsd = on; });
    syncMediaOverlay();
  });
  r = p.row(L("Cover statt Maskottchen"),
            L("Zeigt das kleine Albumbild (z. B. von Spotify) in der Medien-Karte. Ohne Bild erscheint weiter das "
              "Maskottchen."),
            sc(60));
  toggle(p, r, c, &Config::mediaArt);
  r = p.row(L("Dauerhaft anzeigen, solange Musik läuft"),
            L("Die Medien-Karte lässt sich frei verschieben (einfach ziehen) – unabhängig vom Overlay. Rechtsklick "
              "setzt sie wieder unter das Overlay."),
            sc(60));
  toggle(p, r, c, &Config::mediaAlways);

  // Computed once from this pass's copy. The preview lambdas take it by value, so every tile
  // previews with the card's effective look.
  mediaLookColours eff = mediaEffectiveLook(c);
  const themeRow& th = *eff.theme;

  p.card("💿", L("Musik-Design"),
         L("Standard, Schallplatte (dreht sich zur Musik, Cover als Etikett) oder Kompakt (schmal, Fortschritt als "
           "Linie)."));
  // Records how many hit regions exist before the grid, so the region of the grid's first tile can
  // be found afterwards.
  size_t firstTile = p.ctx->hitRegions.size();
  // An empty mediaStyle is passed as "standard", so that tile is marked as chosen.
  optionGrid(p, {"standard", "vinyl", "compact"}, {{"standard", "Standard"}, {"vinyl", "Schallplatte"}, {"compact", "Kompakt"}},
             c.mediaStyle.empty() ? "standard" : c.mediaStyle, sc(150), sc(96),
             [eff, bg = th.bg, text = th.text](HDC dc, const RECT& t, const std::string& key) {
               drawMediaMini(dc, t.left, t.top, t.right, t.bottom, key, bg, text, eff.accent);
             },
             commitShown(&Config::mediaStyle));
  // An empty design is shown as "Standard"; picking that tile still stores the key.
  if (c.mediaStyle.empty() && p.ctx->hitRegions.size() > firstTile) {
    panelCtx* ctx = p.ctx;
    // Relies on optionGrid adding the "standard" tile's region first, since "standard" is the
    // first key. The new click stores the key explicitly and flashes only when ctx->flash is set.
    p.ctx->hitRegions[firstTile].click = [ctx](int, int) {
      commitShown(&Config::mediaStyle)("standard");
      if (ctx->flash) ctx->flash(std::string(L("Standard")) + " ✓", colOk);
    };
  }

  p.card("🎨", L("Aussehen der Karte"),
         L("Eigenes Aussehen der Musik-Karte – unabhängig vom Overlay. „Wie Overlay“ übernimmt die "
           "Overlay-Einstellung."));
  p.rowX(L("Stil der Karte"), L("Klassisch, Glas, Neon, Soft, Aurora oder Pixel – nur für die Musik-Karte."), 0, 0, 0);
  p.y -= sc(6);
  // The "" key comes first as the "Wie Overlay" tile. Picking it stores "", which
  // mediaEffectiveLook treats as following the overlay.
  std::vector<std::string> keys = {""};
  labelMap names = {{"", "Wie Overlay"}};
  for (const auto& s : styleLabels) {
    keys.push_back(s.key);
    names[s.key] = s.label;
  }
  optionGrid(p, keys, names, c.mediaLook, sc(100), sc(92),
             [th, acc = eff.accent](HDC dc, const RECT& t, const std::string& key) {
               // The "" tile previews the overlay's current style. Every tile uses the card's
               // theme and accent.
               drawStyleMini(dc, t.left, t.top, t.right, t.bottom, key.empty() ? curStyle() : key, th.bg, th.card,
                             th.text, th.dim, acc);
             },
             commitShown(&Config::mediaLook));

  p.label(L("Farbthema der Karte"));
  p.y -= sc(6);
  keys = {""};
  names = {{"", "Wie Overlay"}};
  for (const auto& t : themeTable) {
    keys.push_back(t.key);
    names[t.key] = t.label;
  }
  optionGrid(p, keys, names, c.mediaTheme, sc(100), sc(92),
             [eff, overlayTheme = c.theme](HDC dc, const RECT& t, const std::string& key) {
               const themeRow& row = themeByKey(key.empty() ? overlayTheme : key);
               drawStyleMini(dc, t.left, t.top, t.right, t.bottom, eff.style, row.bg, row.card, row.text, row.dim,
                             eff.accent);
             },
             commitShown(&Config::mediaTheme));

  // The row with key "" and colour 0 is the "like overlay" swatch. chosen keeps its label unless
  // an accent key equals mediaAccent.
  std::vector<accentRow> swatchRows = {{"", "Wie Overlay", 0}};
  std::string chosen = "Wie Overlay";
  for (const auto& a : accentTable) {
    swatchRows.push_back(a);
    if (c.mediaAccent == a.key) chosen = a.label;
  }
  r = p.row(L("Akzentfarbe der Karte"),
            std::string(L("Für Titel, Knöpfe und Fortschritt.")) + " " + L("Gewählt:") + " " + L(chosen), sc(360));
  swatches(p, r, swatchRows, commitShown(&Config::mediaAccent), c.mediaAccent);

  p.card("📏", L("Größe der Karte"), "");
  r = p.row(L("Deckkraft der Karte"), L("Ganz links = wie das Overlay."), sc(320));
  // The range starts at 39, one below the least of 40, so the leftmost position stores 0. A stored
  // 0 is drawn at 39 through max. The label turns 128 into 128 * 100 / 255 = 50, shown as "50 %".
  slider(p, r, 39, 255, int(std::max<int64_t>(c.mediaOpacity, 39)),
         [](int v) {
           // Passes cfgSave::later, as pixelPaint does for its strokes, rather than the plain
           // applyCfg call the toggles use.
           applyCfg([v](Config& k) { k.mediaOpacity = mediaSliderStore(v, 40); }, cfgSave::later);
           showCard();
         },
         c.mediaOpacity > 0 ? itoa(c.mediaOpacity * 100 / 255) + " %" : L("Wie Overlay"));
  r = p.row(L("Breite der Karte"), L("Ganz links = wie das Overlay."), sc(320));
  // Same scheme for the width: position 239 stores 0, and 240 to 700 are stored as they are.
  slider(p, r, 239, 700, int(std::max<int64_t>(c.mediaWidth, 239)),
         [](int v) {
           applyCfg([v](Config& k) { k.mediaWidth = mediaSliderStore(v, 240); }, cfgSave::later);
           showCard();
         },
         c.mediaWidth > 0 ? itoa(c.mediaWidth) : L("Wie Overlay"));
}
