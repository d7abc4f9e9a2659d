// The Content page driven through its labels: the warning sliders that push each other, the
// inverted renewal switch, the live view, the decoration tiles; its status texts.
#include <gtest/gtest.h>

#include <functional>

#include "base/config.h"
#include "pagerig.h"
#include "settings/pages.h"

using namespace setkit;

namespace {

// Sets both usage thresholds as a case's starting point, so the push between the two sliders can
// be tried from either side.
void warnings(Config& c, int first, int second) {
  c.usageWarn1 = first;
  c.usageWarn2 = second;
}

TEST(ContentPage, EachControlWritesItsKeys) {
  const controlCase cases[] = {
      {"the first warning pushes the second up", [](Config& c) { warnings(c, 60, 80); }, "Erste Warnung bei",
       slideTo(10, 99, 90),
       [](const Config& c) {
         // The first slider runs from 10 to 99; dragging it to 90 passes the second threshold of
         // 80, so the second is raised to 90 as well and the pair never crosses.
         EXPECT_EQ(c.usageWarn1, 90);
         EXPECT_EQ(c.usageWarn2, 90);
       }},
      {"the second warning pushes the first down", [](Config& c) { warnings(c, 70, 95); }, "Zweite Warnung bei",
       slideTo(10, 100, 50),
       [](const Config& c) {
         // Dragging the second to 50, below the first at 70, lowers the first to 50.
         EXPECT_EQ(c.usageWarn1, 50);
         EXPECT_EQ(c.usageWarn2, 50);
       }},
      {"below the second the first moves alone", [](Config& c) { warnings(c, 60, 95); }, "Erste Warnung bei",
       slideTo(10, 99, 70),
       [](const Config& c) {
         // 70 stays below 95, so only the first threshold changes.
         EXPECT_EQ(c.usageWarn1, 70);
         EXPECT_EQ(c.usageWarn2, 95);
       }},
      {"the first warning ends at 99", [](Config& c) { warnings(c, 60, 80); }, "Erste Warnung bei", tap(0, 1.0),
       [](const Config& c) {
         // tap(0, 1.0) presses the slider's region at its right end, which is 99 for the first
         // warning; the second, at 80, is then pushed up to 99.
         EXPECT_EQ(c.usageWarn1, 99);
         EXPECT_EQ(c.usageWarn2, 99);
       }},
      {"the second warning reaches 100", [](Config& c) { warnings(c, 60, 80); }, "Zweite Warnung bei", tap(0, 1.0),
       [](const Config& c) { EXPECT_EQ(c.usageWarn2, 100); }},
      {"renewal shows on while noTokenRefresh is false; off stores true",
       [](Config& c) { c.noTokenRefresh = false; }, "Anmeldung automatisch erneuern", tap(),
       [](const Config& c) { EXPECT_TRUE(c.noTokenRefresh); }},
      {"chats", nullptr, "Normale Chats anzeigen (experimentell)", tap(),
       [](const Config& c) { EXPECT_TRUE(c.showChats); }},
      {"cloud sessions", [](Config& c) { c.cloudSessions = true; }, "Cloud-Sessions anzeigen", tap(),
       [](const Config& c) { EXPECT_FALSE(c.cloudSessions); }},
      {"session titles", [](Config& c) { c.useSessionTitle = false; }, "Session-Titel statt Ordnername", tap(),
       [](const Config& c) { EXPECT_TRUE(c.useSessionTitle); }},
      {"diff preview", [](Config& c) { c.showDiff = false; }, "Diff-Vorschau beim Erlauben", tap(),
       [](const Config& c) { EXPECT_TRUE(c.showDiff); }},
      {"at most ten sessions", nullptr, "Höchstens so viele Sessions", slideTo(1, 10, 10),
       [](const Config& c) { EXPECT_EQ(c.maxSessions, 10); }},
      {"limit polls every 30 s at the least", nullptr, "Limit abfragen alle", tap(0, 0.0),
       [](const Config& c) { EXPECT_EQ(c.usagePollSeconds, 30); }},
      {"cloud polls every 120 s at the most", nullptr, "Cloud abfragen alle", tap(0, 1.0),
       [](const Config& c) { EXPECT_EQ(c.cloudPollSeconds, 120); }},
      {"an unknown live view shows Aus and the next step stores a key of the list",
       [](Config& c) { c.liveView = "fancy"; }, "Live-Mitschau", tap(1),
       [](const Config& c) { EXPECT_EQ(c.liveView, "off"); }},
      {"the live view steps on", [](Config& c) { c.liveView = "off"; }, "Live-Mitschau", tap(1),
       [](const Config& c) { EXPECT_EQ(c.liveView, "compact"); }},
      {"decoration off", [](Config& c) { c.seasonMode = "snow"; }, "Jahreszeiten-Deko", tap(1),
       [](const Config& c) {
         // Choosing the off tile clears seasonDeco along with setting the mode, so the two keys
         // stay in step.
         EXPECT_EQ(c.seasonMode, "off");
         EXPECT_FALSE(c.seasonDeco);
       }},
      {"automatic decoration is on", [](Config& c) { c.seasonMode = "off"; c.seasonDeco = false; },
       "Jahreszeiten-Deko", tap(0),
       [](const Config& c) {
         // tap(0) is the automatic tile; choosing it also turns seasonDeco back on after it was
         // stored as false.
         EXPECT_EQ(c.seasonMode, "auto");
         EXPECT_TRUE(c.seasonDeco);
       }},
      {"starry sky", [](Config& c) { c.seasonMode = "unknown"; }, "Jahreszeiten-Deko", tap(8),
       [](const Config& c) {
         // The mode "unknown" matches no tile, and tap(8), the ninth tile, still stores stars and
         // sets seasonDeco.
         EXPECT_EQ(c.seasonMode, "stars");
         EXPECT_TRUE(c.seasonDeco);
       }},
  };
  // Runs every case against the content page, finding each row by its label.
  runControlCases("content", cases);
}

TEST(ContentPage, TheCurrentDecorationTileChangesNothing) {
  PageRig rig("content");
  updateCfg([](Config* c) {
    c->seasonMode = "rain";
    c->seasonDeco = false;  // as an older file may hold it
  });
  // The seventh tile is the current "rain" tile, so the click stores nothing: seasonDeco stays
  // false and no flash message appears.
  rig.click("Jahreszeiten-Deko", 6);
  EXPECT_FALSE(getCfg().seasonDeco);
  EXPECT_TRUE(rig.flashes.empty());
  // Without a sign-in of its own and none waiting: one button.
  EXPECT_EQ(rig.regions("Im Browser anmelden").size(), 1u);
  rig.png("settings_content.png");
}

TEST(ContentPage, TheUsageStatus) {
  struct {
    bool have, stale;
    const char* err;
    const char* want;
  } cases[] = {
      {false, false, "", "noch keine Daten"},
      {true, false, "", "geladen"},
      {true, true, "HTTP 500", "letzte Abfrage fehlgeschlagen (HTTP 500)"},
      {false, false, "offline", "letzte Abfrage fehlgeschlagen (offline)"},  // no values, but an error
  };
  // An error text wins whenever it is non-empty, even without data; with no error, the text
  // depends on whether values are present. The error is streamed into the failure message to tell
  // the cases apart.
  for (const auto& k : cases) EXPECT_EQ(usageStateText(k.have, k.stale, k.err), k.want) << k.err;
}

TEST(ContentPage, TheAutomaticTileNamesTheSeasonItPicks) {
  struct {
    int month, day, hour;
    const char* want;
  } cases[] = {
      {7, 20, 15, "Automatisch"},  // a July afternoon: no season
      {7, 20, 22, "Automatisch · Glühwürmchen"},
      {9, 5, 12, "Automatisch"},  // early September: none
      {1, 10, 9, "Automatisch · Schnee"},
  };
  for (const auto& k : cases) {
    std::tm t{};
    // tm_year counts years from 1900 and tm_mon counts from 0, hence month - 1; only month, day
    // and hour vary between the cases.
    t.tm_year = 126;
    t.tm_mon = k.month - 1;
    t.tm_mday = k.day;
    t.tm_hour = k.hour;
    // at("auto") throws if the labels lack the automatic tile, which fails the case.
    EXPECT_EQ(seasonLabels(t).at("auto"), k.want) << k.month << "/" << k.day << " " << k.hour;
  }
}

}  // namespace
