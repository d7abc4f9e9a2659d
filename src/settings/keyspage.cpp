// The Keys page: every global hotkey as a key cap that starts the capture of a new combination,
// and how the main key behaves.
#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/services.h"
#include "settings/pages.h"

namespace {
// label and desc are untranslated texts that go through L at paint time. key points at the Config
// string that holds the combination. target names the capture slot passed to startCaptureFor.
struct capRow {
  const char* label;
  const char* desc;
  std::string Config::*key;
  const char* target;
};

// Paints one key-cap row per entry. An empty desc gives an empty subtitle instead of translating
// "".
void capRows(pagePainter& p, const Config& c, std::initializer_list<capRow> rows) {
  for (const auto& k : rows) {
    RECT r = p.row(L(k.label), k.desc[0] ? L(k.desc) : std::string(), sc(230));
    // Copied into a std::string so the click lambda owns its own target name.
    std::string target = k.target;
    // The cap shows the stored combination. A click asks the tray services to capture a new one
    // for that target.
    keycap(p, r, c.*k.key, [target] { trayServices().startCaptureFor(target); });
  }
}
}  // namespace

// Paints the Keys page: the main shortcuts, how the main key behaves, and the emote keys. Every
// key cap is drawn through capRows.
void secKeys(pagePainter& p, placedKeys&, const Config& c) {
  p.callout("💡", L("Klicken und die neue Tastenkombination drücken. Entf entfernt eine Taste (außer beim Menü)."),
            colAccent);
  p.card("🎯", L("Tastenkürzel"), L("Die wichtigsten Tasten für Menü und Anfragen."));
  capRows(p, c,
          {{"Menü öffnen = Maus-Modus",
            "Öffnet das Menü und holt die Maus aus dem Spiel: Einträge anklicken, Maskottchen packen und werfen, "
            "Overlay verschieben, Ball und Keks.",
            &Config::hotkey, "main"},
           {"Direkt erlauben", "Erlaubt die wartende Anfrage ohne Menü.", &Config::allowKey, "allow"},
           {"Direkt ablehnen", "Lehnt die wartende Anfrage ohne Menü ab.", &Config::denyKey, "deny"},
           {"Overlay ein/aus", "Blendet das Overlay komplett aus und wieder ein.", &Config::toggleKey, "toggle"},
           {"Extra-Taste nur für den Maus-Modus",
            "Optional. Das Menü ist schon der Maus-Modus: solange es offen ist, kannst du das Maskottchen packen, "
            "werfen und mit Ball und Keks spielen.",
            &Config::mouseKey, "mouse"}});

  p.card("⌨", L("Tastenverhalten"), "");
  RECT r = p.row(L("Verhalten der Taste"),
                 L("Umschalten: einmal drücken öffnet, nochmal drücken schließt. Gedrückt halten: Menü und Maus-Modus "
                   "sind nur aktiv, solange die Taste gehalten wird."),
                 sc(320));
  // "toggle" and "hold" are the values stored in keyMode.
  choiceKeys(p, r, {"toggle", "hold"}, {{"toggle", "Umschalten"}, {"hold", "Gedrückt halten"}}, c, &Config::keyMode);
  r = p.row(L("Maus aus dem Spiel holen"),
            L("Solange Maus-Modus oder Menü aktiv sind, bekommt das Spiel keine Maus: der Zeiger wird freigegeben, "
              "Klicks gehen nicht ins Spiel. Danach bekommt das Spiel Fokus und Maus zurück."),
            sc(60));
  toggle(p, r, c, &Config::captureMouse);

  p.card("👋", L("Emotes"), L("Lass das Maskottchen per Taste winken, tanzen oder ein Herz zeigen."));
  // Emote rows have no description, so capRows shows no subtitle for them.
  capRows(p, c,
          {{"Winken", "", &Config::emoteWave, "wave"},
           {"Tanzen", "", &Config::emoteDance, "dance"},
           {"Herz", "", &Config::emoteHeart, "heart"}});
}
