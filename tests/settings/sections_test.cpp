// The Sound, Media, Projects and Keys pages and the release channel rows: their rules, and the
// controls driven by label.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "base/config.h"
#include "app/tray.h"
#include "win/sound.h"
#include "win/win32.h"
#include "pagerig.h"
#include "settings/pages.h"
#include "settings/settings.h"
#include "support/support.h"
#include "team/team.h"

using namespace setkit;

namespace {

// One row of the control table: the page to open, an optional change to the config, the label
// whose control is driven, the gesture, and a check on the config afterwards; why is only shown
// through SCOPED_TRACE when a check fails.
struct controlCase {
  const char* why;
  const char* page;
  std::function<void(Config&)> given;
  const char* label;
  gesture g;
  std::function<void(const Config&)> expect;
};

TEST(SettingsPages, EachControlWritesItsKeys) {
  // The media cases that need the card switched on before their control is driven share this
  // setup.
  auto mediaOn = [](Config& c) { c.mediaOverlay = true; };
  const controlCase cases[] = {
      {"the reminder row switches the permission sound", "sound", nullptr, "Erinnerung an offene Frage", tap(1),
       [](const Config& c) { EXPECT_FALSE(c.soundOnPermission); }},
      {"and the permission row switches it back", "sound", [](Config& c) { c.soundOnPermission = false; },
       "Erlaubnis-Anfrage", tap(1), [](const Config& c) { EXPECT_TRUE(c.soundOnPermission); }},
      {"a sound row's switch", "sound", nullptr, "Neuer Erfolg", tap(1),
       [](const Config& c) { EXPECT_FALSE(c.soundAchievement); }},
      {"volume", "sound", nullptr, "Lautstärke", slideTo(0, 100, 35), [](const Config& c) { EXPECT_EQ(c.volume, 35); }},
      {"sound style: the next style", "sound", nullptr, "Klangstil", tap(1),
       [](const Config& c) { EXPECT_EQ(c.soundStyle, "retro"); }},
      {"an unknown style steps to the first", "sound", [](Config& c) { c.soundStyle = "jazz"; }, "Klangstil", tap(0),
       [](const Config& c) { EXPECT_EQ(c.soundStyle, "cute"); }},
      {"first reminder: off to one minute", "sound", nullptr, "Erste Erinnerung nach", tap(1),
       [](const Config& c) { EXPECT_EQ(c.remindMinutes, 1); }},
      {"3 minutes matches no key: an arrow stores 0", "sound", [](Config& c) { c.remindMinutes = 3; },
       "Erste Erinnerung nach", tap(1), [](const Config& c) { EXPECT_EQ(c.remindMinutes, 0); }},
      {"the repeat row while a reminder is set", "sound", [](Config& c) { c.remindMinutes = 5; },
       "Danach immer wieder alle", tap(0), [](const Config& c) { EXPECT_EQ(c.remindRepeatMinutes, 15); }},
      {"media card on", "media", nullptr, "Eigenes Medien-Overlay", tap(),
       [](const Config& c) { EXPECT_TRUE(c.mediaOverlay); }},
      {"opacity: the left end follows the overlay", "media", [](Config& c) { c.mediaOverlay = true; c.mediaOpacity = 200; },
       "Deckkraft der Karte", slideTo(39, 255, 39), [](const Config& c) { EXPECT_EQ(c.mediaOpacity, 0); }},
      {"opacity 40 is its own", "media", mediaOn, "Deckkraft der Karte", slideTo(39, 255, 40),
       [](const Config& c) { EXPECT_EQ(c.mediaOpacity, 40); }},
      {"width: 239 follows the overlay", "media", [](Config& c) { c.mediaOverlay = true; c.mediaWidth = 500; },
       "Breite der Karte", slideTo(239, 700, 239), [](const Config& c) { EXPECT_EQ(c.mediaWidth, 0); }},
      {"width: the right end", "media", mediaOn, "Breite der Karte", tap(0, 1.0),
       [](const Config& c) { EXPECT_EQ(c.mediaWidth, 700); }},
      {"an empty design is marked Standard and picking it stores the key", "media", mediaOn, "Musik-Design", tap(0),
       [](const Config& c) { EXPECT_EQ(c.mediaStyle, "standard"); }},
      {"the record design", "media", mediaOn, "Musik-Design", tap(1),
       [](const Config& c) { EXPECT_EQ(c.mediaStyle, "vinyl"); }},
      {"the card's theme back to the overlay's", "media", [](Config& c) { c.mediaOverlay = true; c.mediaTheme = "dark"; },
       "Farbthema der Karte", tap(0), [](const Config& c) { EXPECT_EQ(c.mediaTheme, ""); }},
      {"key behaviour: hold", "keys", nullptr, "Verhalten der Taste", tap(1),
       [](const Config& c) { EXPECT_EQ(c.keyMode, "hold"); }},
      {"the mouse stays with the game", "keys", nullptr, "Maus aus dem Spiel holen", tap(),
       [](const Config& c) { EXPECT_FALSE(c.captureMouse); }},
      {"team: 5 s to 20 s", "team", [](Config& c) { c.noTeamPush = true; c.teamPollMs = 5000; }, "Team-Echtzeit",
       tap(1), [](const Config& c) {
         EXPECT_TRUE(c.noTeamPush);
         EXPECT_EQ(c.teamPollMs, 20000);
       }},
      {"team: push after 20 s keeps the interval", "team", [](Config& c) { c.noTeamPush = true; c.teamPollMs = 20000; },
       "Team-Echtzeit", tap(1), [](const Config& c) {
         EXPECT_FALSE(c.noTeamPush);  // the last key wraps to push
         EXPECT_EQ(c.teamPollMs, 20000);
       }},
      {"team: from push to 1 s", "team", nullptr, "Team-Echtzeit", tap(1),
       [](const Config& c) {
         EXPECT_TRUE(c.noTeamPush);
         EXPECT_EQ(c.teamPollMs, 1000);
       }},
      {"team: usage limits shown means not hidden", "team", nullptr, "Nutzungslimits", tap(),
       [](const Config& c) { EXPECT_TRUE(c.teamHideUsage); }},
      {"team: visits", "team", nullptr, "Besuche über den Bildschirm", tap(),
       [](const Config& c) { EXPECT_FALSE(c.teamVisits); }},
  };
  // Every team case in the table runs against teamInFixture; the page map entry is put back only
  // after the whole loop.
  pageFn savedTeam = sectionPages()["team"];
  sectionPages()["team"] = teamInFixture;
  // Each case gets its own PageRig; given runs after the rig is made and before the gesture, and
  // expect reads the config that getCfg returns after the gesture.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.why);
    PageRig rig(k.page);
    if (k.given) updateCfg([&](Config* c) { k.given(*c); });
    rig.run(k.label, k.g);
    k.expect(getCfg());
  }
  sectionPages()["team"] = savedTeam;
}

// mediaSliderStore keeps a value at or above least and stores 0 below it, so the slider's left end
// means following the overlay: with least 40, 39 stores 0 and 40 stays 40; with least 240, 239
// stores 0.
TEST(MediaPage, SliderLeftEndMeansLikeTheOverlay) {
  const struct {
    int value, least, want;
  } cases[] = {{39, 40, 0}, {40, 40, 40}, {255, 40, 255}, {239, 240, 0}, {240, 240, 240}, {700, 240, 700}};
  // The streamed value names the failing row, since the table has no why.
  for (const auto& k : cases) EXPECT_EQ(mediaSliderStore(k.value, k.least), k.want) << k.value;
}

// Thirty-two projects: p100 to p130 seen at 1000 to 1030, plus a-tie at 1030. The list keeps the
// newest 30, ties ordered by name, so a-tie comes before p130, index k from 1 on is p(131-k),
// index 29 is p102, and p100 and p101 drop out.
TEST(ProjectsPage, NewestThirtyFirstWithNamesBreakingTies) {
  Config c = defaultConfig();
  auto& m = c.projects.edit();
  for (int i = 0; i < 31; i++) m["p" + std::to_string(100 + i)].lastSeen = 1000 + i;
  m["a-tie"].lastSeen = 1030;
  auto list = projectList(c);
  ASSERT_EQ(list.size(), 30u);
  EXPECT_EQ(list[0].first, "a-tie");  // equal times: name order
  EXPECT_EQ(list[1].first, "p130");
  EXPECT_EQ(list[29].first, "p102");  // the two oldest are left out
  // No projects gives an empty list, not an error.
  EXPECT_TRUE(projectList(defaultConfig()).empty());
}

// Empty, live and any unknown channel such as nightly or x read as Live and not as a test channel;
// only beta and dev are marked test.
TEST(ReleaseChannel, NamesDescriptionsAndTheDeviceId) {
  const struct {
    const char* rel;
    const char* name;
    bool test;
  } cases[] = {{"", "Live", false}, {"live", "Live", false}, {"nightly", "Live", false},
               {"beta", "Beta", true}, {"dev", "Entwicklung", true}};
  for (const auto& k : cases) {
    channelText t = channelTextOf(k.rel);
    EXPECT_EQ(t.name, k.name) << k.rel;
    EXPECT_EQ(t.test, k.test) << k.rel;
  }
  EXPECT_EQ(channelTextOf("x").desc, "Live – die Version für alle.");
  // The 32-character id shortens to its first 8 and last 4 characters around an ellipsis.
  EXPECT_EQ(deviceIDShort("0123456789abcdef0123456789abcdef"), "01234567…cdef");
}

// Sounds played by the preview task, recorded instead of heard.
struct heardSounds {
  // The sound player is called from the preview task's thread while the test reads names, so both
  // sides take mu.
  std::mutex mu;
  std::vector<std::string> names;
  heardSounds() {
    // Installed in the constructor and cleared in the destructor, so no later play records into a
    // destroyed object.
    setSoundPlayer([this](const soundOut& s) {
      std::lock_guard lk(mu);
      names.push_back(s.name);
    });
  }
  ~heardSounds() { setSoundPlayer(nullptr); }
  // Polls until the recorded list equals want exactly, so a sound played twice or out of order
  // keeps it false.
  bool waitFor(const std::vector<std::string>& want) {
    return testsupport::waitFor([&] {
      std::lock_guard lk(mu);
      return names == want;
    });
  }
};

// Both switches are off, yet the row previews below must still be heard.
TEST(SoundPage, PreviewsPlayEvenWhileTheirSwitchIsOff) {
  PageRig rig("sound");
  updateCfg([](Config* c) {
    c->soundError = false;
    c->soundOnDone = false;
  });
  heardSounds heard;
  rig.click("Fehler", 0);  // the ▶ of the row
  EXPECT_TRUE(heard.waitFor({"error"}));
  rig.click("Klangstil", 1);  // a new style plays "done" once in it
  EXPECT_TRUE(heard.waitFor({"error", "done"}));
  EXPECT_EQ(getCfg().soundStyle, "retro");
  // Six preview buttons; index 5, the last, plays walk.
  auto plays = rig.regions("Probe hören");
  ASSERT_EQ(plays.size(), 6u);
  rig.click("Probe hören", 5);
  EXPECT_TRUE(heard.waitFor({"error", "done", "walk"}));
  // Without a reminder the repeat row is not there; with one it appears on the next paint.
  EXPECT_FALSE(rig.has("Danach immer wieder alle"));
  // Stepping the first reminder from off to one minute makes the repeat row appear on the next
  // paint.
  rig.click("Erste Erinnerung nach", 1);
  EXPECT_TRUE(rig.has("Danach immer wieder alle"));
  rig.png("settings_sound.png");
}

TEST(KeysPage, KeyCapsStartTheCaptureForTheirTarget) {
  PageRig rig("keys");
  std::vector<std::string> targets;
  // The capture hook is swapped for a recorder and put back before the checks, so a failing check
  // cannot leave it replaced.
  auto saved = trayServices().startCaptureFor;
  trayServices().startCaptureFor = [&](const std::string& t) { targets.push_back(t); };
  updateCfg([](Config* c) { c->mouseKey = ""; });
  for (const char* label : {"Menü öffnen = Maus-Modus", "Direkt ablehnen", "Extra-Taste nur für den Maus-Modus", "Herz"})
    rig.click(label);
  trayServices().startCaptureFor = saved;
  // One target per clicked key cap, in click order.
  EXPECT_EQ(targets, (std::vector<std::string>{"main", "deny", "mouse", "heart"}));
  rig.png("settings_keys.png");
}

TEST(PixelPage, StrokesMirrorEraseAndSaveOncePerStroke) {
  PageRig rig("pixel");
  // The editor state is reset before and after, so brush, target and palette do not carry over
  // between tests.
  pixelEditor() = pixelEditorState{};
  updateCfg([](Config* c) { c->headItem = "none"; });
  // The regions after the heading "Farbe": 14 palette squares, then the grid.
  const int grid = 14;
  ASSERT_GE(rig.regions("Farbe").size(), 15u);
  // Fraction 0.0 hits column 0 of the 15-wide grid; its mirror is column 14, so row 3 gets d at
  // both ends.
  rig.click("Farbe", grid, 0.0);  // column 0, the middle row of six
  EXPECT_EQ((*getCfg().pixelHat)[3], "d.............d");
  // One stroke saves the config once.
  EXPECT_EQ(rig.saves, 1);
  // Fraction 0.5 hits column 7, the centre of 15 columns, which mirrors onto itself and is set
  // once.
  rig.click("Farbe", grid, 0.5);  // column 7 is its own mirror
  EXPECT_EQ((*getCfg().pixelHat)[3], "d......d......d");
  EXPECT_EQ(getCfg().headItem, "none");  // painting the hat does not put it on

  // A right-button stroke erases, mirrored.
  RECT g = rig.regions("Farbe")[grid];
  // The vertical middle of the grid, the same row 3 the clicks above hit.
  int y = (g.top + g.bottom) / 2;
  inputEnv env;
  // The true flag makes this a right-button stroke at column 0; it erases columns 0 and 14 and
  // leaves column 7.
  pressAt(rig.ctx, g.left, y, true, env);
  releaseAt(rig.ctx, g.left, y, true, env);
  EXPECT_EQ((*getCfg().pixelHat)[3], ".......d.......");

  // Palette square 0 selects colour a; then the second choice of the target row switches the
  // editor to the body.
  rig.click("Farbe", 0);  // palette colour a
  rig.click("Was malst du?", 1);
  EXPECT_EQ(pixelEditor().target, "body");
  EXPECT_FALSE(getCfg().pixelBodyOn);
  rig.click("Farbe", grid, 0.5);
  EXPECT_TRUE(getCfg().pixelBodyOn);  // painting the body shows the pattern
  // The body grid has 12 rows, so its middle row is index 6, while the hat keeps its 6 rows.
  ASSERT_EQ(getCfg().pixelBody->size(), 12u);
  EXPECT_EQ((*getCfg().pixelBody)[6], ".......a.......");
  EXPECT_EQ(getCfg().pixelHat->size(), 6u);  // the hat stays
  rig.png("settings_pixel.png");
  pixelEditor() = pixelEditorState{};
}

TEST(PixelPage, ClearingAsksFirstAndEmptiesOnlyTheShownGrid) {
  PageRig rig("pixel");
  pixelEditor() = pixelEditorState{};
  updateCfg([](Config* c) {
    c->pixelHat = std::vector<std::string>{"ddd"};
    c->pixelBody = std::vector<std::string>{"aaa"};
    c->pixelBodyOn = true;
  });
  // The hook answers the confirmation with answer: first No, which must leave the hat untouched,
  // then Yes.
  int answer = IDNO;
  setMessageBoxHook([&](const std::string&, const std::string&, UINT) { return answer; });
  // Region 15 comes right after the 14 palette squares and the grid.
  rig.click("Farbe", 15);  // "Alles löschen"
  EXPECT_EQ(getCfg().pixelHat->size(), 1u);
  answer = IDYES;
  rig.click("Farbe", 15);
  setMessageBoxHook({});
  Config c = getCfg();
  // Clearing empties only the grid being edited, the hat; the body and its switch stay.
  EXPECT_TRUE(c.pixelHat->empty());
  EXPECT_EQ(c.pixelBody->size(), 1u);
  EXPECT_TRUE(c.pixelBodyOn);
}

TEST(ProjectsPage, ThirtyBlocksWithAliasHideColourAndForget) {
  PageRig rig("projects");
  updateCfg([](Config* c) {
    auto& m = c->projects.edit();
    // 31 projects again, so one falls outside the 30 blocks shown.
    for (int i = 0; i < 31; i++) m["p" + std::to_string(100 + i)].lastSeen = 1000 + i;
  });
  rig.paint();
  int aliases = 0;
  // rfind with position 0 tests for the alias: prefix; only the 30 shown blocks get a field, the
  // oldest, p100, none.
  for (const auto& [key, f] : rig.ctx.editFields) aliases += key.rfind("alias:", 0) == 0;
  EXPECT_EQ(aliases, 30);
  EXPECT_FALSE(rig.ctx.editFields.count("alias:p100"));

  // Surrounding spaces are trimmed before the alias is stored.
  rig.type("alias:p130", "  Haupt  ");
  EXPECT_EQ(getCfg().projects->at("p130").alias, "Haupt");
  // The newest block's regions: "Vergessen", "Ausblenden", then the swatches from "Keine".
  std::vector<RECT> regs;
  // Only regions at x 228 or beyond are kept, which the test takes as the newest block's buttons
  // in paint order.
  for (const auto& h : rig.ctx.hitRegions)
    if (h.rc.left >= 228) regs.push_back(h.rc);
  // A left-button press and release at the centre of a region, as one click.
  auto press = [&](const RECT& r) {
    inputEnv env;
    pressAt(rig.ctx, (r.left + r.right) / 2, (r.top + r.bottom) / 2, false, env);
    releaseAt(rig.ctx, (r.left + r.right) / 2, (r.top + r.bottom) / 2, false, env);
  };
  press(regs[1]);
  EXPECT_TRUE(getCfg().projects->at("p130").hidden);
  press(regs[3]);
  std::string colour = getCfg().projects->at("p130").color;
  EXPECT_FALSE(colour.empty());
  rig.paint();
  // Keine clears the colour without touching hidden or alias.
  press(regs[2]);  // "Keine"
  EXPECT_EQ(getCfg().projects->at("p130").color, "");
  EXPECT_EQ(getCfg().projects->at("p130").alias, "Haupt");  // the other fields stay
  // Vergessen removes the project and empties editFields; the next paint builds them again, now
  // including p100.
  press(regs[0]);
  EXPECT_FALSE(getCfg().projects->count("p130"));
  EXPECT_TRUE(rig.ctx.editFields.empty());  // made again at their new places on the next paint
  rig.paint();
  EXPECT_TRUE(rig.ctx.editFields.count("alias:p100"));
}

// "Ausblenden" is list text beside the toggle, as bright as the sidebar's rows, not a dim hint.
TEST(ProjectsPage, TheHideLabelIsListText) {
  PageRig rig("projects");
  updateCfg([](Config* c) { c->projects.edit()["p1"].lastSeen = 1000; });
  rig.paint();
  std::vector<RECT> regs;  // "Vergessen", then the toggle
  for (const auto& h : rig.ctx.hitRegions)
    if (h.rc.left >= 228) regs.push_back(h.rc);
  ASSERT_GE(regs.size(), 2u);
  // The toggle is the second kept region; the strip scanned is 120 scaled pixels wide and ends 8
  // scaled pixels left of it, where the label is drawn.
  RECT toggle = regs[1];
  int soft = 0, dim = 0;
  for (int y = toggle.top; y < toggle.bottom; y++)
    for (int x = toggle.left - sc(8) - sc(120); x < toggle.left - sc(8); x++) {
      // Pixels are compared with the exact soft-text and dim colours, so any soft pixel and no dim
      // one means the label uses list text.
      soft += rig.canvas.at(x, y) == setSoftText;
      dim += rig.canvas.at(x, y) == setDim;
    }
  EXPECT_GT(soft, 0);
  EXPECT_EQ(dim, 0);
}

// Drawn by the page's own painter with no team set, so none of the in-team rows exist.
TEST(TeamPage, WithoutATeamOnlyTheNameAndTheForms) {
  PageRig rig("team");
  EXPECT_TRUE(rig.has("Dein Name im Team"));
  EXPECT_TRUE(rig.has("Neues Team erstellen"));
  EXPECT_TRUE(rig.has("Einem Team beitreten"));
  EXPECT_FALSE(rig.has("Mitglieder (2)"));
  EXPECT_FALSE(rig.has("Team-Echtzeit"));
  rig.png("settings_team.png");
}

// The rig lives in an inner block so it is gone before the team page is restored.
TEST(TeamPage, InATeamMembersSortedByPointsAndTheNameKeptWhenCleared) {
  pageFn savedTeam = sectionPages()["team"];
  sectionPages()["team"] = teamInFixture;
  {
    PageRig rig("team");
    updateCfg([](Config* c) {
      c->teamMemberId = "m1";
      c->teamDisplayName = "Ana";
    });
    EXPECT_TRUE(rig.has("Mitglieder (2)"));
    EXPECT_TRUE(rig.has("Beitrittscode"));
    rig.type("tname", "Anna");
    EXPECT_EQ(getCfg().teamDisplayName, "Anna");
    // A name of blanks is not stored; the last name stays.
    rig.type("tname", "   ");
    EXPECT_EQ(getCfg().teamDisplayName, "Anna");
    rig.png("settings_team_in.png");
  }
  sectionPages()["team"] = savedTeam;
}

}  // namespace
