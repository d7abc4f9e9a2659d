// The Look page: design presets, style, theme, accent, font and sizes, shape, the mascot's seat
// and blink, and what the panel shows; and drawLook, the mascot in a given look for previews.
#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/usage.h"
#include "mascot/itemdraw.h"
#include "mascot/wardrobe.h"
#include "mascot/mascot.h"
#include "media/mediaosd.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "overlay/viewpage.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "settings/pages.h"

// When fur equals the configured fur, the whole configured look is used, which covers user-made
// and catalogue furs. Any other fur is applied by key onto a default look. The species always
// comes from the argument.
mascotLook previewLook(const std::string& fur, const std::string& species, const Config& c) {
  mascotLook look;
  if (fur == c.fur) {
    // User-made and catalogue furs come only with the configured look.
    look = lookOf(c);
  } else {
    applyFurKey(look, fur);
  }
  look.species = species;
  return look;
}

// Draws the body first. The cape is drawn from inside drawMascot's callback at the point it
// supplies. Outfit and then extras follow, both placed at the body point drawMascot returns.
void drawLook(HDC dc, const mascotLook& look, int x, int y, int scale, const std::string& head, int mood,
              const std::string& neck, const std::string& back, const std::string& face) {
  POINT body = drawMascot(dc, look, x, y, scale, mood, 0, petFX{}, [&](POINT at) {
    if (!back.empty()) drawCape(dc, look, at, scale, back);
  });
  drawOutfit(dc, look, body, scale, neck, back, face);
  drawExtras(dc, look, body, scale, head, "", 0);
}

// Tells which preset the current config matches. "brelvo" needs theme, accent and species all
// "brelvo"/"pemmi". "classic" needs dark, orange and any species but pemmi. Fur is not checked.
// For example, dark + orange + pemmi gives "custom".
std::string designKey(const Config& c) {
  if (c.theme == "brelvo" && c.accent == "brelvo" && c.species == "pemmi") return "brelvo";
  if (c.theme == "dark" && c.accent == "orange" && c.species != "pemmi") return "classic";
  return "custom";
}

namespace {

// Each face serves as both the grid key and its own label.
const std::vector<std::string> fontFaces = {"Segoe UI",      "Bahnschrift", "Consolas",    "Comic Sans MS",
                                            "Georgia",       "Segoe Print", "Trebuchet MS"};

// A grid below a heading row sits 6 px closer to it than the toolkit would place it.
void gridHeading(pagePainter& p, const std::string& label, const std::string& desc) {
  // Zero widths give a heading row with no control, and the y position then moves up by 6 scaled
  // pixels.
  p.rowX(label, desc, 0, 0, 0);
  p.y -= sc(6);
}

// Returns the translated label for key, falling back to the first row's label for an unknown key.
// rows must not be empty.
std::string nameOf(const std::vector<accentRow>& rows, const std::string& key) {
  for (const auto& r : rows)
    if (key == r.key) return L(r.label);
  return L(rows.front().label);
}

// Paints a design tile: the preset theme's background, a mascot preview on the left, and a style
// miniature to its right in the preset's colours.
void designTile(HDC dc, const RECT& r, const std::string& key) {
  bool brelvo = key == "brelvo";
  designPreset d = designFor(key);
  const themeRow& th = themeByKey(d.theme);
  roundRect(dc, r.left, r.top, r.right, r.bottom, sc(8), th.bg, noColor, 0);
  int scale = sc(3);
  // The brelvo tile shows the brelvo fur on a pemmi, and the other tile shows orange on classic.
  // When the configured fur matches, the user's own look is shown.
  mascotLook look = previewLook(brelvo ? "brelvo" : "orange", brelvo ? "pemmi" : "classic", getCfg());
  // The mascot is centred on an assumed 12*scale height. With sc as identity, a height of 118 and
  // scale 3 give (118 - 36) / 2 + 4 = 45 below the top.
  drawLook(dc, look, r.left + sc(10), r.top + (r.bottom - r.top - 12 * scale) / 2 + sc(4), scale, "", poseHappy, "",
           "", "");
  drawStyleMini(dc, r.left + 15 * scale + sc(20), r.top + sc(8), r.right - sc(8), r.bottom - sc(8), "classic", th.card,
                th.cardHi, th.text, th.dim, accentByKey(d.accent));
}

// Sets theme, accent, species and fur of a preset together.
void applyDesign(const std::string& key) {
  // After storing the four values, fonts are rebuilt, the overlay is refreshed and the settings
  // window is repainted if it exists.
  designPreset d = designFor(key);
  applyCfg([d](Config& c) {
    c.theme = d.theme;
    c.accent = d.accent;
    c.species = d.species;
    c.fur = d.fur;
  });
  makeFonts();
  refresh();
  if (settingsHwnd) InvalidateRect(settingsHwnd, nullptr, TRUE);
}

}  // namespace

// Paints the Look page: design presets, style and theme grids, accent, font, size and shape,
// mascot and blink options, and which panels show.
void secLook(pagePainter& p, placedKeys&, const Config& c) {
  p.card("✨", L("Design"),
         L("Ein Klick stellt Farbthema, Akzentfarbe, Haustier und Fell passend ein. Einzeln anpassen geht darunter."));
  std::string design = designKey(c);
  optionGrid(p, {"classic", "brelvo"}, {{"classic", "Klassik (Orange)"}, {"brelvo", "Brelvo (Türkis)"}}, design,
             sc(220), sc(118), designTile, [](const std::string& key) { applyDesign(key); });
  // Only a config that matches no preset gets this note. No tile is highlighted in that case.
  if (design == "custom") p.info(L("Gerade aktiv: deine eigene Mischung aus Farben und Haustier."), setMuted);

  p.card("🎨", L("Farben & Stil"), L("Ein Klick genügt – die Vorschau zeigt, wie es aussieht."));
  gridHeading(p, L("Stil"),
              L("Wie Overlay und Medien-Karte aussehen: Klassisch, Glas (leuchtende Kante, Verlauf), Neon (dunkel mit "
                "leuchtendem Rand), Soft (weich mit Schatten), Aurora (Farbschimmer) oder Pixel (eckig, Retro)."));
  // The style grid takes its keys and labels from styleLabels, in table order.
  std::vector<std::string> styles;
  labelMap styleNames;
  for (const auto& s : styleLabels) {
    styles.push_back(s.key);
    styleNames[s.key] = s.label;
  }
  optionGrid(p, styles, styleNames, curStyle(), sc(124), sc(100),
             [](HDC dc, const RECT& r, const std::string& key) {
               drawStyleMini(dc, r.left, r.top, r.right, r.bottom, key, colBg, colCard, colText, colDim, colAccent);
             },
             [](const std::string& key) {
               applyCfg([&key](Config& k) { k.style = key; });
               refresh();
               // The media card takes the style too.
               syncMediaOverlay();
             });
  gridHeading(p, L("Farbthema"), "");
  std::vector<std::string> themes;
  labelMap themeNames;
  for (const auto& t : themeTable) {
    themes.push_back(t.key);
    themeNames[t.key] = t.label;
  }
  // The selection is the key of the row themeByKey returns for c.theme, not c.theme itself.
  optionGrid(p, themes, themeNames, themeByKey(c.theme).key, sc(124), sc(100),
             [](HDC dc, const RECT& r, const std::string& key) {
               // Each theme tile is drawn in the current style with that theme's colours and the
               // current accent.
               const themeRow& th = themeByKey(key);
               drawStyleMini(dc, r.left, r.top, r.right, r.bottom, curStyle(), th.bg, th.card, th.text, th.dim,
                             colAccent);
             },
             storeKey(&Config::theme));
  swatches(p,
           p.row(L("Akzentfarbe"),
                 std::string(L("Für Titel, Rahmen und Markierungen.")) + " " + L("Gewählt:") + " " +
                     nameOf(accentTable, c.accent),
                 sc(330)),
           accentTable, c, &Config::accent);

  p.card("🔤", L("Schrift"), L("Schriftart und Größe im Overlay und in Pemmis Sprechblasen."));
  gridHeading(p, L("Schriftart"), "");
  labelMap faceNames;
  for (const auto& f : fontFaces) faceNames[f] = f;
  // Each tile previews the sample text in its own face.
  optionGrid(p, fontFaces, faceNames, c, &Config::fontFace, sc(130), sc(84),
             [](HDC dc, const RECT& r, const std::string& face) {
               stext(dc, "Aa Pemmi", previewFont(face), setText, r.left, r.top, r.right, r.bottom, tmCentredCut);
             });
  slider(p, p.row(L("Schriftgröße"), "", sc(300)), 9, 24, c, &Config::fontSize, itoa(c.fontSize));
  choiceKeys(p,
             p.row(L("Sprechblasen-Schrift"), L("Wie groß Pemmi in den Sprechblasen schreibt (Haustier-Modus)."),
                   sc(320)),
             {"small", "normal", "big", "huge"},
             {{"small", "Klein"}, {"normal", "Normal"}, {"big", "Groß"}, {"huge", "Riesig"}},
             c.bubbleSize.empty() ? "normal" : c.bubbleSize, [](const std::string& key) {
               applyCfg([&key](Config& k) { k.bubbleSize = key; });
               // Seen at once in the new size.
               say(L("So schreibe ich jetzt!"), std::chrono::seconds(3));
             });

  p.card("📐", L("Größe & Form"), L("Breite, Deckkraft und Ecken des Overlays."));
  // When sizeIndex is negative, "custom" is passed. That is not one of the three keys, so no
  // option is marked.
  int preset = sizeIndex(c);
  choiceKeys(p, p.row(L("Größe"), L("Schnellauswahl für Breite, Schrift und Maskottchen."), sc(300)),
             {"small", "medium", "large"}, {{"small", "Klein"}, {"medium", "Mittel"}, {"large", "Groß"}},
             preset >= 0 ? sizePresets[preset].key : "custom", [](const std::string& key) {
               // A click copies width, font size and mascot scale from the matching preset, then
               // rebuilds fonts because the font size changed.
               for (const auto& s : sizePresets) {
                 if (key != s.key) continue;
                 applyCfg([&s](Config& k) {
                   k.width = s.width;
                   k.fontSize = s.fontSize;
                   k.mascotScale = s.mascotScale;
                 });
                 makeFonts();
               }
             });
  slider(p, p.row(L("Breite"), "", sc(300)), 260, 900, c, &Config::width, itoa(c.width));
  // Opacity runs 40 to 255 and is shown as an integer percentage: 255 gives 100 %, 128 gives 50 %
  // and 40 gives 15 %.
  slider(p, p.row(L("Deckkraft"), L("Wie durchsichtig das Overlay ist."), sc(300)), 40, 255, c, &Config::opacity,
         itoa(c.opacity * 100 / 255) + " %");
  slider(p, p.row(L("Eckenrundung"), "", sc(300)), 0, 40, c, &Config::radius, itoa(c.radius));
  toggle(p, p.row(L("Rahmen"), "", sc(60)), c, &Config::showBorder);
  toggle(p,
         p.row(L("Eingeklappt"),
               L("Nur die Kopfzeile zeigen. Umschalten auch per Klick auf ▾ oben rechts (im Maus-Modus) oder im Menü "
                 "→ Darstellung."),
               sc(60)),
         c, &Config::collapsed);

  p.card("🐾", L("Maskottchen & Hinweise"),
         L("Wo das Maskottchen im Overlay sitzt und wie es auf dich aufmerksam macht."));
  choiceKeys(p, p.row(L("Maskottchen-Größe"), "", sc(300)), {"2", "3", "4"},
             {{"2", "Klein"}, {"3", "Mittel"}, {"4", "Groß"}}, c, &Config::mascotScale);
  choiceKeys(p, p.row(L("Maskottchen im Overlay"), "", sc(330)), {"left", "right", "off"},
             {{"left", "Links"}, {"right", "Rechts"}, {"off", "Ausgeblendet"}}, c, &Config::mascotPos);
  toggle(p, p.row(L("Blinken bei Anfragen"), "", sc(60)), c, &Config::blink);
  swatches(p,
           p.row(L("Farbe für „braucht dich“"),
                 std::string(L("Gewählt:")) + " " + nameOf(blinkTable, c.blinkColor), sc(230)),
           blinkTable, c, &Config::blinkColor);

  p.card("📊", L("Was das Overlay zeigt"), "");
  // negated wraps hideSessions, so the switch reads on while sessions are shown.
  toggle(p, p.row(L("Sessions anzeigen"), L("Die Karten der einzelnen Claude-Sessions."), sc(60)), c,
         negated{&Config::hideSessions});
  toggle(p,
         p.row(L("Nutzungslimits anzeigen"),
               L("Balken für 5-Stunden- und Wochenlimit im Overlay. Schwellen und Abfrage unter Inhalte."), sc(60)),
         c.showUsage, [](bool on) {
           // After the flag is stored, pollUsage runs through goSafe under the name "usage".
           applyCfg([on](Config& k) { k.showUsage = on; });
           goSafe("usage", [] { pollUsage(); });
         });
}
