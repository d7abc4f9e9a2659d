// The Behaviour page: talk and reminders, what the mascot does on the desktop, its small
// animations, walks, throws, the internet watch and the user's own lines.
#include "base/config.h"
#include "base/i18n.h"
#include "overlay/netwatch.h"
#include "base/text.h"
#include "win/win32.h"
#include "mascot/walker.h"
#include "settings/pages.h"

namespace {

// A row with a switch bound to a key (bool Config::*, or negated for a key that names the negative).
template <class Field>
void boolRow(pagePainter& p, const char* label, const char* desc, const Config& c, Field key) {
  // A null desc gives an empty description instead of passing null to L.
  toggle(p, p.row(L(label), desc ? L(desc) : "", sc(60)), c, key);
}

// Cuts at the last colon, so host:443 gives host. Without a colon, rfind returns npos and substr
// keeps the whole target.
std::string hostOf(const std::string& target) { return target.substr(0, target.rfind(':')); }

// Converts the edit's text to stored form by skipping each CR that is directly followed by LF. A
// lone CR stays. For example, a\r\nb becomes a\nb.
std::string ownLinesStored(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// The reverse for display: each LF gets a CR in front, because a multi-line edit control breaks
// lines on CRLF. Stored text holds no CRLF after ownLinesStored, so no CR is doubled.
std::string ownLinesShown(const std::string& stored) {
  std::string out;
  // The extra 16 bytes cover the first few added CRs before the string has to grow.
  out.reserve(stored.size() + 16);
  for (char ch : stored) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

}  // namespace

// Draws the behaviour page card by card. Each control is bound to one configuration key, except
// the custom lines edit, which saves through updateCfg.
void secBehavior(pagePainter& p, placedKeys& placed, const Config& c) {
  p.card("💬", L("Persönlichkeit"), L("Wie viel Pemmi redet und woran es dich erinnert."));
  choiceKeys(p, p.row(L("Gesprächigkeit"), L("Wie oft das Maskottchen etwas sagt."), sc(300)),
             {"quiet", "normal", "chatty"}, {{"quiet", "Still"}, {"normal", "Normal"}, {"chatty", "Plappernd"}}, c,
             &Config::talk);
  boolRow(p, "Begrüßungen", "Guten Morgen, Mahlzeit, es ist spät", c, &Config::greetings);
  // The keys are minute counts as text, with 0 meaning off. The chosen key is bound to
  // breakMinutes.
  choiceKeys(p, p.row(L("Pausen-Erinnerung nach"), "", sc(250)), {"0", "60", "90", "120", "180"},
             {{"0", "Aus"}, {"60", "1 Stunde"}, {"90", "1,5 Stunden"}, {"120", "2 Stunden"}, {"180", "3 Stunden"}},
             c, &Config::breakMinutes);
  boolRow(p, "Wochenrückblick", "Montags ein kleiner Rückblick", c, &Config::weeklyReview);
  boolRow(p, "Stromsparmodus", "Schaltet alle Animationen, Deko und Spaziergänge ab.", c, &Config::powerSave);

  p.card("🎈", L("Auf dem Desktop"), L("Was das Maskottchen im Haustier-Modus alles anstellt."));
  // These rows use negated because their keys name the disabled state. The switch is on while the
  // key is false.
  boolRow(p, "Auf Fenster klettern",
          "Im Haustier-Modus klettert es an Fenstern hoch, fährt mit, wenn du sie verschiebst, und hängt sich an "
          "Ecken. Fenster selbst werden nie verändert.",
          c, negated{&Config::noWindowPlay});
  boolRow(p, "Webseiten-Besuch",
          "Ist die Pemmi-Webseite im Browser offen, läuft Pemmi hin, freut sich riesig und spielt dort – je "
          "nachdem, welcher Teil der Seite gerade zu sehen ist.",
          c, negated{&Config::noSiteVisit});
  boolRow(p, "Abenteuer",
          "Nach einer Pause bringt der Postbote, was in der Zeit passiert ist. Ganz selten kommt ein UFO vorbei.",
          c, negated{&Config::noAdventures});
  boolRow(p, "Zur Musik tanzen",
          "Tanzt im Takt, wenn Windows Musik oder ein Video abspielt (wie im Lautstärke-Fenster von Windows), und "
          "sagt kurz den Titel. Nichts wird aufgenommen.",
          c, negated{&Config::noMusicDance});
  boolRow(p, "Zufällige Ereignisse",
          "Schmetterlinge, Glücksmünzen und Sternschnuppen im Overlay – auch die Glücksbringer auf dem Desktop.", c,
          &Config::randomEvents);
  boolRow(p, "Pemmi zeigt neue Shop-Sachen",
          "Gibt es neue Teile oder Tagesangebote, hält Pemmi einmal am Tag ein Schild „Neu im Shop!“ hoch – nie "
          "bei Vollbild-Apps.",
          c, negated{&Config::shopSignOff});

  p.card("🎭", L("Animationen"), L("Kleine Gesten, die das Maskottchen lebendig machen."));
  boolRow(p, "Leerlauf-Animationen", "Umschauen, winken, gähnen, strecken", c, &Config::animIdle);
  // A null desc leaves these rows without a description line.
  boolRow(p, "Nicken bei neuen Nachrichten", nullptr, c, &Config::animNod);
  boolRow(p, "Erschrecken bei Fehlern", nullptr, c, &Config::animStartle);
  boolRow(p, "Augen folgen der Maus", nullptr, c, &Config::animEyes);
  boolRow(p, "Müde nach langer Arbeit", "Augenringe und Kaffee", c, &Config::animTired);
  boolRow(p, "Werkzeuge in der Hand", "Lupe, Hammer, Laptop je nach Tätigkeit", c, &Config::animTools);
  boolRow(p, "Auf Fenstern sitzen", "Beim Spaziergang", c, &Config::animPerch);
  boolRow(p, "Gefühle über dem Kopf", "Fragezeichen, Glühbirne, Herz, Schweißtropfen …", c, &Config::animFeelings);

  p.card("🚶", L("Spaziergang"), L("Wann und wie das Maskottchen über den Bildschirm läuft."));
  walkStepper(p, p.row(L("Wenn Claude fertig ist"), "", sc(250)), c);
  choiceKeys(p, p.row(L("Bereich"), "", sc(330)), {"screen", "bottom"},
             {{"screen", "Ganzer Bildschirm"}, {"bottom", "Nur unten"}}, c, &Config::walkArea);
  choiceKeys(p, p.row(L("Tempo"), "", sc(330)), {"slow", "normal", "fast"},
             {{"slow", "Gemütlich"}, {"normal", "Normal"}, {"fast", "Flott"}}, c, &Config::walkSpeed);
  // Walk size runs from 2 to 6, and the current value is shown beside the slider.
  slider(p, p.row(L("Größe unterwegs"), "", sc(300)), 2, 6, c, &Config::walkSize, itoa(c.walkSize));
  button(p, p.row(L("Probe-Spaziergang"), "", sc(200)), "Jetzt losgehen", btnNormal, [] { startWalk(true); });

  p.card("🤾", L("Werfen"), L("Wie das Maskottchen fliegt, wenn du es packst und wirfst."));
  choiceKeys(p, p.row(L("Schwerkraft"), "", sc(360)), {"moon", "normal", "heavy"},
             {{"moon", "Mondlandung"}, {"normal", "Normal"}, {"heavy", "Schwer"}}, c, &Config::gravity);
  choiceKeys(p, p.row(L("Sprungkraft"), "", sc(360)), {"low", "normal", "super"},
             {{"low", "Wenig"}, {"normal", "Normal"}, {"super", "Flummi"}}, c, &Config::bounce);

  p.card("🌐", L("Internet"), L("Pemmi passt auf deine Verbindung auf."));
  // At most the first two probe targets are named, joined by a slash. With no targets, no host
  // appears in the sentence.
  std::vector<std::string> targets = netProbeTargets();
  std::string hosts;
  for (size_t i = 0; i < targets.size() && i < 2; i++) hosts += (i ? " / " : "") + hostOf(targets[i]);
  toggle(p,
         p.row(L("Internet-Wächter"),
               std::string(L("Zeigt sofort, wenn das Internet weg ist oder der Ping hoch ist – auch beim Zocken. "
                             "Prüft alle 10 s kurz eine Verbindung zu ")) +
                   hosts + L(", ohne Daten zu senden."),
               sc(60)),
         c, negated{&Config::noNetWatch});
  // The threshold runs from 100 to 1000 ms and is shown with its unit.
  slider(p, p.row(L("Ping gilt als hoch ab"), "", sc(300)), 100, 1000, c, &Config::netSlowMs,
         itoa(c.netSlowMs) + " ms");

  p.card("🗨", L("Eigene Sprüche"), L("Eine Zeile pro Spruch. Das Maskottchen sagt sie ab und zu."));
  // The multi-line edit is placed by hand: full width and 110 scaled pixels high. p.y then moves
  // down by 122, which leaves a 12-pixel gap below it.
  RECT box{p.x, p.y, p.x + p.w, p.y + sc(110)};
  editBox(p, box);
  editAtML(*p.ctx, "lines", ownLinesShown(c.customLines), box, [](const std::string& text) {
    // Saved at once, on the live record: a counter raised meanwhile is kept.
    std::string lines = ownLinesStored(text);
    updateCfg([&](Config* k) { k->customLines = lines; });
  });
  // The key is recorded as placed for this paint.
  placed.insert("lines");
  p.y += sc(122);
}
