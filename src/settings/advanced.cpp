// The Advanced page: hooks, pranks, crash reports, export and import, resets, files, quitting.
#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/services.h"
#include "win/win32.h"
#include "bridge/install.h"
#include "overlay/ui.h"
#include "settings/exportimport.h"
#include "settings/pages.h"
#include "base/version.h"

namespace {

// Shows a yes/no warning box. Only a Yes answer returns true.
bool confirmed(const std::string& question) {
  return messageBox(question, "Brelvo Desktop Overlay", MB_YESNO | MB_ICONWARNING) == IDYES;
}

// Resets the named area only after the user confirms. No leaves everything as it is.
void confirmedReset(const std::string& question, const std::string& area) {
  if (confirmed(question)) resetArea(area);
}

}  // namespace

// Draws the advanced page as a sequence of cards. The buttons act through the tray services or the
// configuration functions, and every reset asks for confirmation first.
void secAdvanced(pagePainter& p, placedKeys&, const Config& c) {
  // btnW is the width of button rows and sw the width of switch rows, both scaled by sc.
  int btnW = sc(200), sw = sc(60);

  p.card("🔗", "Claude Code", L("Die Verbindung, über die Claude Code dem Overlay Bescheid gibt."));
  // The description shows the settings path only when hooksOK is set, and the button label and
  // style follow the same flag.
  RECT r = p.row(L("Hooks in Claude Code"),
                 panelState.hooksOK ? std::string(L("Eingerichtet in")) + " " + claudeSettingsPath() : L("Noch nicht eingerichtet"), btnW);
  button(p, r, panelState.hooksOK ? "Neu installieren" : "Einrichten", panelState.hooksOK ? btnNormal : btnPrimary, [] {
    trayServices().doInstall();
    invalidateSettings();
  });
  r = p.row(L("Hooks entfernen"), L("Claude Code meldet sich dann nicht mehr beim Overlay."), btnW);
  button(p, r, "Entfernen", btnNormal, [] {
    trayEnv& e = trayServices();
    if (auto err = e.uninstallHooks()) messageBox(*err, "Brelvo Desktop Overlay", MB_ICONERROR);
    // hooksOK is queried again after the removal, so the row shows the actual state even when the
    // uninstall reported an error.
    panelState.hooksOK = e.hooksInstalled(getCfg());
    refresh();
  });

  p.card("😈", L("Streiche"), "");
  r = p.row(L("Black-Screen-Streiche"),
            L("Teammitglieder können dir 2× im Monat 15 Sekunden schwarzen Bildschirm schicken – und du ihnen. Es "
              "wird nichts geschlossen. Aus = weder empfangen noch senden."),
            sw);
  // negated makes the switch show on while pranksOff is false.
  toggle(p, r, c, negated{&Config::pranksOff});

  p.card("🩹", L("Fehlerberichte"), L("Hilft uns, Abstürze schneller zu finden und zu beheben."));
  r = p.row(L("Anonyme Fehlerberichte senden"),
            L("Nur wenn Pemmi intern ein Fehler passiert: Version, Windows-Version, Fehlermeldung, technische "
              "Absturzstelle (Stacktrace) und eine anonyme Geräte-Kennung. Keine Dateiinhalte, keine Namen, keine "
              "Projekte, keine Eingaben. Höchstens 10 Berichte am Tag."),
            sw);
  toggle(p, r, c, &Config::crashReports);

  p.card("💾", L("Sichern & Teilen"), "");
  r = p.row(L("Einstellungen exportieren"),
            L("Als Datei speichern, z. B. zum Weitergeben. Team-Login und Statistik bleiben privat."), btnW);
  button(p, r, "Exportieren …", btnNormal, [] { exportSettings(); });
  r = p.row(L("Einstellungen importieren"), L("Eine exportierte Datei laden."), btnW);
  button(p, r, "Importieren …", btnNormal, [] { importSettings(); });

  p.card("♻", L("Zurücksetzen"), L("Einzelne Bereiche oder alles auf Standard zurücksetzen."));
  // Pairs of shown label and area key. The key is what resetArea receives.
  static const std::pair<const char*, const char*> areas[] = {
      {"Aussehen", "look"}, {"Inhalte", "content"},        {"Maskottchen", "mascot"},
      {"Verhalten", "behavior"}, {"Töne & Hinweise", "sound"}, {"Tasten", "keys"},
  };
  for (const auto& [label, area] : areas) {
    // Copied into strings so each button lambda owns its label and key after the loop ends.
    std::string shown = L(label), key = area;
    r = p.row(shown, "", btnW);
    // The question starts with the translated area label, for example "Tasten: " followed by the
    // confirmation text.
    button(p, r, "Zurücksetzen", btnNormal,
           [shown, key] { confirmedReset(shown + ": " + L("auf Standard zurücksetzen?"), key); });
  }
  r = p.row(L("Alles zurücksetzen"), L("Team, Erfolge und Statistik bleiben erhalten."), btnW);
  // The "all" area goes through the same confirmation as the single areas.
  button(p, r, "Alles zurücksetzen", btnDanger,
         [] { confirmedReset(L("Wirklich alle Einstellungen auf Standard zurücksetzen?"), "all"); });

  p.card("📄", L("Dateien"), "");
  r = p.row(L("Einstellungsdatei"), configPath(), btnW);
  button(p, r, "Öffnen", btnNormal, [] {
    // Written first, so Notepad shows what the program uses.
    saveConfig(getCfg());
    trayServices().openInNotepad(configPath());
  });
  r = p.row(L("Logdatei"), logPath(), btnW);
  button(p, r, "Öffnen", btnNormal, [] {
    // A log line is written before the file is opened.
    logf("Logdatei geöffnet");
    trayServices().openInNotepad(logPath());
  });
  r = p.row(L("Overlay beenden"), L("Mit dem Startmenü-Eintrag startest du es wieder."), btnW);
  button(p, r, "Beenden", btnDanger, [] { trayServices().quit(); });
  // The last card is closed before the footer line.
  p.endCard();
  // The footer shows the app version and the update repository.
  p.info("Brelvo Desktop Overlay " + appVersion + " · github.com/" + kUpdateRepo, setMuted);
}
