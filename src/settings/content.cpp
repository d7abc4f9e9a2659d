// The Content page: the Claude sign-in, what the overlay shows, the usage warnings and poll
// intervals, and the seasonal decoration.
#include <ctime>

#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/chats.h"
#include "bridge/cloud.h"
#include "bridge/login.h"
#include "bridge/oauth.h"
#include "bridge/usage.h"
#include "mascot/deco.h"
#include "kit/theme.h"
#include "settings/pages.h"

// A stale result, or no data together with an error, reports a failed query with the error text in
// brackets. Otherwise the text is loaded when data exists and no data yet when it does not.
std::string usageStateText(bool have, bool stale, const std::string& err) {
  if (stale || (!have && !err.empty()))
    return std::string(L("letzte Abfrage fehlgeschlagen")) + " (" + err + ")";
  return have ? L("geladen") : L("noch keine Daten");
}

namespace {

// The order here is the order of the option grid. The first of each pair is the key stored in
// seasonMode.
const std::vector<std::pair<std::string, std::string>> seasonChoices = {
    {"auto", "Automatisch"},      {"off", "Aus"},          {"snow", "Schnee"},
    {"blossom", "Blüten"},        {"leaves", "Herbstblätter"}, {"fireflies", "Glühwürmchen"},
    {"rain", "Regen"},            {"hearts", "Herzen"},     {"stars", "Sternenhimmel"},
};

// Uses localtime_s, the Windows C runtime form, which takes the result first and fills a zeroed
// tm.
std::tm localNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_s(&tm, &t);
  return tm;
}

// Shared by the sign-in button and the reopen button.
void startOAuth() {
  goSafe("oauth", [] { startOAuthLogin(); });
}

// A slider for one int64 key, with its current value and unit as the shown text.
void usageRow(pagePainter& p, const char* label, int min, int max, const Config& c, int64_t Config::*field,
              const char* unit) {
  slider(p, p.row(L(label), "", sc(300)), min, max, c, field, itoa(c.*field) + unit);
}

// A warning threshold whose change also moves the other one.
void warnRow(pagePainter& p, const char* label, int min, int max, int64_t value,
             std::function<void(Config&, int)> set) {
  slider(p, p.row(L(label), "", sc(300)), min, max, int(value),
         [set](int v) { applyCfg([&](Config& k) { set(k, v); }, cfgSave::later); }, itoa(value) + " %");
}

}  // namespace

// Starts from the fixed labels, then extends the auto label with the translated name of the season
// autoSeason picks for local. If autoSeason returns a key not in the list, auto keeps its plain
// label.
labelMap seasonLabels(const std::tm& local) {
  labelMap out;
  for (const auto& [key, label] : seasonChoices) out[key] = label;
  std::string now = autoSeason(local);
  for (const auto& [key, label] : seasonChoices)
    if (key == now) out["auto"] = std::string(L("Automatisch")) + " · " + L(label);
  return out;
}

void secContent(pagePainter& p, placedKeys&, const Config& c) {
  std::string web = claudeWebHost;
  p.card("👤", L("Claude-Konto"), L("Anmeldung für Nutzungslimits und Cloud-Sessions."));
  auto [usable, status] = claudeLoginStatus();
  // A usable login gets a tick callout, any other status a warning callout.
  if (usable)
    p.callout("✓", status, colOk);
  else
    p.callout("!", status, colWarn);
  std::string cloud = getCloudState();
  auto [five, week, have] = getUsage();
  auto [stale, err] = usageIsStale();
  // An empty cloud state is shown as an ellipsis.
  p.info(std::string(L("Cloud-Sessions:")) + " " + (cloud.empty() ? "…" : cloud) + " · " + L("Nutzungslimit:") + " " +
             usageStateText(have, stale, err),
         setDim);
  std::string oauth = getOAuthState();
  if (!oauth.empty()) p.info(oauth, colAccent);
  // With the overlay's own login present, only the logout row is shown. Otherwise the sign-in row
  // is shown.
  if (getOwnLogin()) {
    button(p,
           p.row(L("Abmelden"),
                 L("Entfernt die Anmeldung des Overlays. Danach wird – falls vorhanden – die von Claude Code genutzt."),
                 sc(200)),
           "Abmelden", btnNormal, [] { ownLogout(); });
  } else {
    RECT r = p.row(L("Im Browser anmelden"),
                   std::string(L("Öffnet ")) + web +
                       L(" im Browser. Einfach mit deinem Konto (Pro/Max/Team) bestätigen – Claude Code wird dafür "
                         "nicht gebraucht."),
                   sc(330));
    // While a login is pending, the row splits into two equal buttons 6 scaled pixels apart. A
    // 330-pixel row gives two halves of 162.
    if (oauthWaiting()) {
      int half = (r.right - r.left - sc(6)) / 2;
      button(p, RECT{r.left, r.top, r.left + half, r.bottom}, "Browser erneut öffnen", btnPrimary, startOAuth);
      button(p, RECT{r.left + half + sc(6), r.top, r.right, r.bottom}, "Abbrechen", btnNormal,
             [] { cancelOAuthLogin(); });
    } else {
      button(p, r, "Anmelden …", btnPrimary, startOAuth);
    }
  }
  // One click starts both the cloud poll and the usage poll, each through goSafe.
  button(p, p.row(L("Jetzt neu laden"), L("Lädt Cloud-Sessions und Limits sofort neu."), sc(200)), "Neu laden",
         btnNormal, [] {
           goSafe("cloud", [] { pollCloudOnce(); });
           goSafe("usage", [] { pollUsage(); });
         });
  toggle(p,
         p.row(L("Anmeldung automatisch erneuern"),
               L("Erneuert eine abgelaufene Claude-Code-Anmeldung so wie Claude Code selbst, damit Limits und "
                 "Cloud-Sessions nicht verschwinden. Eine Sicherung der alten Datei bleibt liegen."),
               sc(60)),
         c, negated{&Config::noTokenRefresh});
  toggle(p,
         p.row(L("Normale Chats anzeigen (experimentell)"),
               std::string(L("Zeigt deine zuletzt aktiven ")) + web + L("-Chats. Status:") + " " + getChats().second,
               sc(60)),
         c, &Config::showChats);

  p.card("📋", L("Anzeige im Overlay"), L("Was im Overlay zu sehen ist."));
  toggle(p, p.row(L("Nutzungslimit anzeigen"), L("Balken für 5-Stunden- und Wochenlimit."), sc(60)), c.showUsage,
         [](bool on) {
           applyCfg([on](Config& k) { k.showUsage = on; });
           // Either way: switched on it fills the bars, switched off the poll finds nothing to do.
           goSafe("usage", [] { pollUsage(); });
         });
  toggle(p,
         p.row(L("Cloud-Sessions anzeigen"), std::string(L("Sessions von ")) + web + L("/code mit Wolken-Symbol."),
               sc(60)),
         c, &Config::cloudSessions);
  toggle(p,
         p.row(L("Session-Titel statt Ordnername"), L("Zeigt den Titel einer Session, wenn sie einen hat."), sc(60)),
         c, &Config::useSessionTitle);
  slider(p, p.row(L("Höchstens so viele Sessions"), "", sc(300)), 1, 10, c, &Config::maxSessions,
         itoa(c.maxSessions));
  choiceKeys(p,
             p.row(L("Live-Mitschau"), L("Die letzten Schritte von Claude im Overlay, ausführlich mit Ausgaben."),
                   sc(260)),
             {"off", "compact", "detail"},
             {{"off", "Aus"}, {"compact", "Kompakt (3 Schritte)"}, {"detail", "Ausführlich (8 Schritte)"}}, c,
             &Config::liveView);
  toggle(p,
         p.row(L("Diff-Vorschau beim Erlauben"),
               L("Zeigt bei Dateiänderungen, was genau geändert wird (rot alt, grün neu)."), sc(60)),
         c, &Config::showDiff);

  p.card("⏱", L("Warnungen & Abfragen"), L("Ab wann das Nutzungslimit warnt und wie oft nachgefragt wird."));
  // The two warnings push each other so that the first never lies above the second.
  warnRow(p, "Erste Warnung bei", 10, 99, c.usageWarn1, [](Config& k, int v) {
    k.usageWarn1 = v;
    // Raising the first warning to 80 while the second is 70 lifts the second to 80 as well.
    if (k.usageWarn2 < v) k.usageWarn2 = v;
  });
  warnRow(p, "Zweite Warnung bei", 10, 100, c.usageWarn2, [](Config& k, int v) {
    k.usageWarn2 = v;
    // Lowering the second warning to 40 while the first is 50 pulls the first down to 40 as well.
    if (v < k.usageWarn1) k.usageWarn1 = v;
  });
  // The limit poll runs from 30 to 600 seconds and the cloud poll from 5 to 120 seconds.
  usageRow(p, "Limit abfragen alle", 30, 600, c, &Config::usagePollSeconds, " s");
  usageRow(p, "Cloud abfragen alle", 5, 120, c, &Config::cloudPollSeconds, " s");

  p.card("❄", L("Jahreszeiten-Deko"),
         L("Rieselt leicht durchs Overlay. „Automatisch“ wechselt mit der Jahreszeit: Schnee im Winter, Blüten im "
           "Frühling, Blätter im Herbst, Glühwürmchen an Sommerabenden."));
  // The time is read once, so the labels and the auto preview name the same season.
  std::tm now = localNow();
  std::vector<std::string> keys;
  for (const auto& s : seasonChoices) keys.push_back(s.first);
  std::string autoKind = autoSeason(now);
  optionGrid(p, keys, seasonLabels(now), c.seasonMode, sc(112), sc(100),
             [autoKind](HDC dc, const RECT& r, const std::string& key) {
               // Every tile gets the same rounded background first.
               roundRect(dc, r.left, r.top, r.right, r.bottom, sc(8), colBg, noColor, 0);
               // The off tile shows only a centred dash.
               if (key == "off") {
                 stext(dc, "–", setFontBold, setMuted, r.left, r.top, r.right, r.bottom, tmCentred);
                 return;
               }
               // The auto tile previews the season autoSeason picks now. An empty result draws no
               // preview.
               std::string kind = key == "auto" ? autoKind : key;
               if (!kind.empty()) drawDecoPreview(dc, r.left, r.top, r.right, r.bottom, kind, colBg);
             },
             [](const std::string& key) {
               // Choosing off also clears seasonDeco. Any other choice sets it.
               applyCfg([&key](Config& k) {
                 k.seasonMode = key;
                 k.seasonDeco = key != "off";
               });
             });
}
