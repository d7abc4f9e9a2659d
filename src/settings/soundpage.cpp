// The Sound page: style and volume, which events sound (each with a preview), the mascot's play
// sounds and the reminders while Claude waits.
#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/sound.h"
#include "win/tables.h"
#include "base/text.h"
#include "win/win32.h"
#include "settings/pages.h"

namespace {

// Previews ignore the sound's own switch, not the volume, and never wait on the GUI thread.
void preview(const std::string& name) {
  // The name is captured by value, so the task keeps its own copy after the caller returns.
  goSafe("snd", [name] { playSoundOpt(name, true); });
}

// Lays out one row: a narrow play button at the left that previews sound, and the switch bound to
// key filling the rest. Only label goes through L; the sound name is passed on as it stands.
void soundRow(pagePainter& p, const std::string& label, const std::string& sound, const Config& c, bool Config::*key) {
  RECT r = p.row(L(label), "", sc(164));
  button(p, RECT{r.left, r.top, r.left + sc(44), r.bottom}, "▶", btnNormal, [sound] { preview(sound); });
  toggle(p, RECT{r.left + sc(56), r.top, r.right, r.bottom}, c, key);
}

// Keys are minute counts written as text, the form choiceKeys stores into the minute fields; "0"
// is the off choice.
const labelMap minuteLabels = {{"0", "Aus"},          {"1", "1 Minute"},     {"2", "2 Minuten"},
                               {"5", "5 Minuten"},    {"10", "10 Minuten"},  {"15", "15 Minuten"},
                               {"30", "30 Minuten"}};

// The order here is the order the styles are offered in; first is the key stored in soundStyle,
// second the label shown for it.
const std::pair<const char*, const char*> soundStyleTable[] = {
    {"cute", "Süße Töne"},  {"retro", "Retro (8-Bit)"}, {"soft", "Sanft"},
    {"bells", "Glockenspiel"}, {"kalimba", "Kalimba"},  {"bubbles", "Blubberblasen"},
    {"synth", "Synthesizer"}, {"minimal", "Minimal"},   {"windows", "Windows-Standard"},
};

}  // namespace

void secSound(pagePainter& p, placedKeys&, const Config& c) {
  p.card("🔊", L("Klang"), L("Stil und Lautstärke aller Töne."));
  RECT r = p.row(L("Klangstil"), L("Gilt für alle Töne. Mit ▶ unten hörst du jeden Ton im gewählten Stil."),
                 sc(250));
  std::vector<std::string> styles;
  labelMap styleNames;
  // Splits the table into the ordered key list and the key-to-label map that choiceKeys takes.
  for (const auto& [key, label] : soundStyleTable) {
    styles.push_back(key);
    styleNames[key] = label;
  }
  // Picking a style stores it through applyCfg, then plays the "done" sound as an example.
  choiceKeys(p, r, styles, styleNames, c.soundStyle, [](const std::string& key) {
    applyCfg([key](Config& k) { k.soundStyle = key; });
    preview("done");
  });
  r = p.row(L("Lautstärke"), "", sc(300));
  // The slider covers 0 to 100, and its current value is shown as a percentage text.
  slider(p, r, 0, 100, c, &Config::volume, itoa(c.volume) + " %");

  p.card("🔔", L("Welche Töne"), L("▶ spielt den Ton zur Probe ab, der Schalter legt fest, ob er erklingt."));
  soundRow(p, "Erlaubnis-Anfrage", "permission", c, &Config::soundOnPermission);
  soundRow(p, "Frage von Claude", "question", c, &Config::soundQuestion);
  soundRow(p, "Claude ist fertig", "done", c, &Config::soundOnDone);
  soundRow(p, "Fehler", "error", c, &Config::soundError);
  soundRow(p, "Neuer Erfolg", "achievement", c, &Config::soundAchievement);
  soundRow(p, "Team-Besuch", "visit", c, &Config::soundVisit);
  soundRow(p, "Neue Session gestartet", "hello", c, &Config::soundHello);
  // The reminder sound follows the permission sound's switch.
  soundRow(p, "Erinnerung an offene Frage", "remind", c, &Config::soundOnPermission);

  p.card("🐾", L("Maskottchen-Geräusche"), "");
  r = p.row(L("Geräusche beim Spielen"), L("Anstupsen, streicheln, füttern, werfen, landen, losspazieren"), sc(60));
  toggle(p, r, c, &Config::soundMascot);
  p.label(L("Probe hören"));
  // Pulls the preview buttons up a little, closer to the label above them.
  p.y -= sc(6);
  static const std::pair<const char*, const char*> plays[] = {
      {"poke", "Stups"}, {"pet", "Schnurr"}, {"feed", "Mampf"}, {"throw", "Huii"}, {"land", "Plumps"}, {"walk", "Tapp"},
  };
  // Six buttons share the width after five gaps are taken out. With sc(8) as 8 and a width of 620,
  // bw = (620 − 40) / 6 = 96.
  int gap = sc(8), bw = (p.w - 5 * gap) / 6;
  for (int i = 0; i < 6; i++) {
    int l = p.x + i * (bw + gap);
    std::string sound = plays[i].first;
    button(p, RECT{l, p.y, l + bw, p.y + sc(34)}, std::string("▶ ") + L(plays[i].second), btnNormal, [sound] { preview(sound); });
  }
  // These buttons are not placed through p.row, so the button height and spacing are added to y by
  // hand and the row is counted.
  p.y += sc(34) + sc(14);
  p.rows++;

  p.card("⏰", L("Erinnerung"), L("Wenn Claude auf eine Antwort von dir wartet."));
  r = p.row(L("Erste Erinnerung nach"),
            L("Wenn Claude so lange auf eine Antwort wartet – im Overlay, im Terminal oder in der Cloud."), sc(250));
  choiceKeys(p, r, {"0", "1", "2", "5", "10", "15", "30"}, minuteLabels, c, &Config::remindMinutes);
  // The repeat interval only matters once a first reminder is set, so it is shown only then.
  if (c.remindMinutes >= 1) {
    r = p.row(L("Danach immer wieder alle"), L("Bis die Frage beantwortet ist."), sc(250));
    // A copy of the labels where "0" points back to the first reminder's setting; 30 is not
    // offered as a repeat choice.
    labelMap repeat = minuteLabels;
    repeat["0"] = "wie oben";
    choiceKeys(p, r, {"0", "1", "2", "5", "10", "15"}, repeat, c, &Config::remindRepeatMinutes);
  }
}
