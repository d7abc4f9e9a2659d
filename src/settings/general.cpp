// The General page: language, pet mode, what runs, where the overlay sits, start and updates,
// and the way to the account.
#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "base/version.h"
#include "win/secrets.h"
#include "win/win32.h"
#include "overlay/menu.h"
#include "kit/theme.h"
#include "overlay/viewpage.h"
#include "settings/pages.h"
#include "settings/tour.h"
#include "team/team.h"
#include "web/feedback.h"
#include "web/update.h"

// togglePetMode only flips the state, so it is called only when the current value differs. Asking
// for the state already set does nothing.
void setPetMode(Config& c, bool on) {
  if (c.petMode != on) togglePetMode(c);
}

// Paints the General page card by card, top to bottom. Each control's callback writes its change
// through applyCfg or a dedicated setter when clicked. placed is passed on only to secChannel.
void secGeneral(pagePainter& p, placedKeys& placed, const Config& c) {
  p.card("🚀", L("Das Wichtigste"), L("Sprache, Haustier-Modus und was Pemmi darf."));
  // Language choice. The callback captures the painter's context pointer so it can drop that
  // context's edit fields after the switch.
  choiceKeys(p, p.row(L("Sprache"), L("Sprache der Oberfläche."), sc(250)), {"de", "en"},
             {{"de", "Deutsch"}, {"en", "English"}}, c.language, [ctx = p.ctx](const std::string& key) {
               applyCfg([&key](Config& k) { k.language = key; });
               // The edits come back with the texts of the new language.
               destroyEdits(*ctx);
             });
  // Routed through setPetMode, so a click that matches the current state leaves pet mode alone.
  toggle(p,
         p.row(L("Desktop-Haustier-Modus"),
               L("Das Maskottchen lebt frei auf dem Desktop (Taskleiste, Fenster). Das Overlay schwebt wie eine "
                 "Sprechblase darüber. Anklicken, streicheln, werfen geht direkt."),
               sc(60)),
         c.petMode, [](bool on) { applyCfg([on](Config& k) { setPetMode(k, on); }); });
  // Inverted switch: it shows on while claudeOff is false, and the callback hands setClaudeOff the
  // negated value.
  toggle(p,
         p.row(L("Claude-Funktionen"),
               L("Aus = nur Desktop-Haustier: keine Sessions, Limits, Cloud oder Erlaubnisse. Spielen, Team, Post "
                 "und alles andere bleibt. Claude-Infos der anderen siehst du dann auch nicht."),
               sc(60)),
         !c.claudeOff, [](bool on) { setClaudeOff(!on); });
  // After storing the flag, teamSync runs through goSafe under the name "team".
  toggle(p,
         p.row(L("Schlafmodus (offline)"),
               L("Im Team erscheinst du offline: Dein Maskottchen schläft bei den anderen, und niemand kann dir "
                 "Notizen, Dateien oder Würfe schicken."),
               sc(60)),
         c.offline, [](bool on) {
           applyCfg([on](Config& k) { k.offline = on; });
           goSafe("team", [] { teamSync(); });
         });
  // The switch shows the negation of showInCapture, so "on" means hidden.
  toggle(p,
         p.row(L("Bei Screenshots ausblenden"),
               L("Overlay und Maskottchen tauchen nicht in Screenshots, Aufnahmen und Streams auf (ab Windows 10 "
                 "Version 2004)."),
               sc(60)),
         !c.showInCapture, [](bool hidden) {
           // Hidden means showInCapture false: only a real flip toggles.
           if (hidden == getCfg().showInCapture) toggleCaptureMode();
         });

  p.card("🖥", L("Anzeige & Position"), L("Wo und wie das Overlay auf dem Bildschirm erscheint."));
  choiceKeys(p, p.row(L("Anzeige"), L("Voll, kompakt oder nur wenn Claude dich braucht."), sc(330)),
             {"full", "compact", "attention"},
             {{"full", "Voll"}, {"compact", "Kompakt"}, {"attention", "Nur bei Bedarf"}}, c, &Config::displayMode);
  positionPicker(p,
                 p.rowX(L("Position"), L("Frei verschieben: Maus-Modus einschalten und das Overlay ziehen."), sc(300),
                        sc(84), sc(56)),
                 c.position, storeKey(&Config::position));
  // One slider value is written to both marginX and marginY, so the margin stays equal on both
  // axes. The label shows marginX.
  slider(p, p.row(L("Abstand zum Bildschirmrand"), "", sc(300)), 0, 120, int(c.marginX),
         [](int v) {
           applyCfg(
               [v](Config& k) {
                 k.marginX = v;
                 k.marginY = v;
               },
               cfgSave::later);
         },
         itoa(c.marginX) + " px");
  choiceKeys(p, p.row(L("Weitere Monitore"), "", sc(250)), {"off", "full", "mascot"},
             {{"off", "Nur Hauptbildschirm"}, {"full", "Overlay auf allen"}, {"mascot", "Nur Maskottchen"}},
             c, &Config::otherMonitors);

  p.card("🔄", L("Start & Updates"), "");
  // The switch shows the registry, not a setting: a failed write shows as it is.
  toggleTry(p, p.row(L("Mit Windows starten"), "", sc(60)), autostartEnabled(),
            [](bool on) { return setAutostart(on, exePath); },
            L("Der Autostart-Eintrag konnte nicht geändert werden."));
  toggle(p,
         p.row(L("Automatische Updates"),
               L("Prüft bei jedem Start und danach alle 2 Stunden und installiert neue Versionen still im "
                 "Hintergrund."),
               sc(60)),
         c, &Config::autoUpdate);
  // The update check runs through goSafe under the name "update", with true passed to checkUpdate.
  button(p, p.row(L("Nach Updates suchen"), std::string(L("Installiert:")) + " " + versionLabel(), sc(200)),
         L("Jetzt suchen"), btnNormal, [] { goSafe("update", [] { checkUpdate(true); }); });
  secChannel(p, placed);
  secMobile(p);

  p.card("💬", L("Hilfe & Feedback"), L("Pemmi zeigt dir alles noch einmal – oder du sagst uns, was fehlt."));
  button(p,
         p.row(L("Willkommens-Tour erneut zeigen"),
               L("Pemmi stellt sich in fünf kurzen Schritten vor: streicheln, werfen, Pemmi-Hub, Glücksrad, Konto."),
               sc(200)),
         std::string("▶ ") + L("Tour starten"), btnNormal, [] { tourStart(false); });
  button(p,
         p.row(L("Feedback & Fehler melden"), L("Fehler gefunden oder eine Idee? Schreib uns direkt aus der App."),
               sc(200)),
         std::string("💬 ") + L("Feedback senden"), btnPrimary, [] { openFeedback(); });

  p.card("👤", L("Dein Konto"), L("Anmeldung, Profil und Geräte hast du im eigenen Bereich „Konto“."));
  // Signed-in status is judged by acctSessionProtected being non-empty, not by the e-mail. The
  // e-mail appears only in the signed-in text.
  std::string who = c.acctSessionProtected.empty() ? L("Du bist nicht angemeldet.")
                                                   : std::string(L("Angemeldet als")) + " " + c.acctEmail;
  // Switches the page to the "account" section and invalidates the window so the new section is
  // painted.
  button(p, p.row(L("Konto"), who, sc(200)), "Zum Konto", btnPrimary, [ctx = p.ctx] {
    switchSection(*ctx, "account");
    invalidateSettings();
  });
}
