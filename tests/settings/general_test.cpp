// The General page driven through its labels: what each control writes, pet mode's display memory,
// the inverted switches, the language switch and the autostart entry in the registry.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "base/config.h"
#include "base/i18n.h"
#include "win/secrets.h"
#include "win/win32.h"
#include "pagerig.h"
#include "settings/pages.h"
#include "settings/settings.h"

using namespace setkit;

namespace {

TEST(GeneralPage, EachControlWritesItsKeys) {
  const controlCase cases[] = {
      {"pet mode on from full remembers full and shows only on demand",
       [](Config& c) { c.displayMode = "full"; }, "Desktop-Haustier-Modus", tap(),
       [](const Config& c) {
         // Turning pet mode on from full switches the display to attention and keeps full in
         // displayBeforePet.
         EXPECT_TRUE(c.petMode);
         EXPECT_EQ(c.displayMode, "attention");
         EXPECT_EQ(c.displayBeforePet, "full");
       }},
      {"pet mode off restores the remembered display",
       [](Config& c) {
         c.petMode = true;
         c.displayMode = "attention";
         c.displayBeforePet = "full";
       },
       "Desktop-Haustier-Modus", tap(),
       [](const Config& c) {
         // Turning it off restores the remembered display and empties the memory, so a later
         // switch starts fresh.
         EXPECT_FALSE(c.petMode);
         EXPECT_EQ(c.displayMode, "full");
         EXPECT_EQ(c.displayBeforePet, "");
       }},
      {"pet mode on from compact keeps compact and remembers it",
       [](Config& c) { c.displayMode = "compact"; }, "Desktop-Haustier-Modus", tap(),
       [](const Config& c) {
         // Compact is kept as it is and still remembered.
         EXPECT_EQ(c.displayMode, "compact");
         EXPECT_EQ(c.displayBeforePet, "compact");
       }},
      {"pet mode off with nothing remembered leaves the display",
       [](Config& c) {
         // With no remembered display, turning pet mode off leaves compact as it was; the case's
         // check below expects exactly that.
         c.petMode = true;
         c.displayMode = "compact";
         c.displayBeforePet = "";
       },
       "Desktop-Haustier-Modus", tap(), [](const Config& c) { EXPECT_EQ(c.displayMode, "compact"); }},
      {"Claude features show on while claudeOff is false; off stores true", nullptr, "Claude-Funktionen", tap(),
       [](const Config& c) { EXPECT_TRUE(c.claudeOff); }},
      {"the screenshot switch shows on while showInCapture is false",
       [](Config& c) { c.showInCapture = false; }, "Bei Screenshots ausblenden", tap(),
       [](const Config& c) { EXPECT_TRUE(c.showInCapture); }},
      {"hidden from screenshots when switched on", [](Config& c) { c.showInCapture = true; },
       "Bei Screenshots ausblenden", tap(), [](const Config& c) { EXPECT_FALSE(c.showInCapture); }},
      {"display: the second segment", nullptr, "Anzeige", tap(1),
       [](const Config& c) { EXPECT_EQ(c.displayMode, "compact"); }},
      {"the margin moves both keys", nullptr, "Abstand zum Bildschirmrand", slideTo(0, 120, 37),
       [](const Config& c) {
         // One slider writes both margins, so they always match after a drag.
         EXPECT_EQ(c.marginX, 37);
         EXPECT_EQ(c.marginY, 37);
       }},
      {"the margin's right end is 120", nullptr, "Abstand zum Bildschirmrand", tap(0, 1.0),
       [](const Config& c) { EXPECT_EQ(c.marginX, 120); }},
      {"other monitors: a stepper whose previous arrow wraps to the last", nullptr, "Weitere Monitore", tap(0),
       [](const Config& c) { EXPECT_EQ(c.otherMonitors, "mascot"); }},
      {"position: the top-left corner button", [](Config& c) { c.position = "top-right"; }, "Position", tap(0),
       [](const Config& c) { EXPECT_EQ(c.position, "top-left"); }},
      {"automatic updates", [](Config& c) { c.autoUpdate = true; }, "Automatische Updates", tap(),
       [](const Config& c) { EXPECT_FALSE(c.autoUpdate); }},
  };
  // Runs every case against the general page, finding each row by its label.
  runControlCases("general", cases);
}

// Calling setPetMode with the state it already has must not overwrite the memory with the current
// compact display.
TEST(GeneralPage, SettingPetModeToItsStateChangesNothing) {
  Config c = defaultConfig();
  c.petMode = true;
  c.displayMode = "compact";
  c.displayBeforePet = "full";
  setPetMode(c, true);
  EXPECT_EQ(c.displayMode, "compact");
  EXPECT_EQ(c.displayBeforePet, "full");
}

// rig.slide presses, drags and releases; rig.saves counts the saves, so exactly one save, made on
// release, is expected even though the drag moves the value.
TEST(GeneralPage, ASliderSavesOnceOnRelease) {
  PageRig rig("general");
  rig.slide("Abstand zum Bildschirmrand", 0, 120, 60);
  EXPECT_EQ(rig.saves, 1);
  EXPECT_NE(testsupport::readFile(configPath()).find("\"marginY\": 60"), std::string::npos);
}

TEST(GeneralPage, EnglishRecreatesTheEditsAndShowsThePageInEnglish) {
  PageRig rig("general");
  // A field of an earlier paint that must come back in the new language.
  editAtOpt(rig.ctx, "probe", "x", 10, false, false, nullptr, RECT{300, 10, 500, 40});
  HWND probe = rig.ctx.editFields.at("probe").hwnd;
  rig.click("Sprache", 1);
  EXPECT_EQ(getCfg().language, "en");
  // Switching the language destroys the old edit windows, so they can be recreated with the
  // English texts.
  EXPECT_TRUE(rig.edits.controls[probe].destroyed);
  EXPECT_TRUE(rig.has("Language"));
  EXPECT_TRUE(rig.has("Start with Windows"));
  EXPECT_FALSE(rig.has("Sprache"));
  rig.png("settings_general_en.png");
}

// The page's search index run, as the window runs it: the entries, and the edit fields it placed.
std::vector<searchEntry> indexRun(PageRig& rig, placedKeys& placed) {
  rig.paint();
  std::vector<searchEntry> index;
  rig.ctx.indexMode = true;
  rig.ctx.index = &index;
  // Every entry recorded from now on belongs to the general section.
  rig.ctx.indexSection = "general";
  pagePainter p;
  p.ctx = &rig.ctx;
  p.hdc = rig.canvas.dc;
  p.w = 600;
  secGeneral(p, placed, getCfg());
  // index points at a local vector that dies on return, so index mode is switched off and the
  // pointer cleared before returning, and later paints draw again.
  rig.ctx.indexMode = false;
  rig.ctx.index = nullptr;
  return index;
}

TEST(GeneralPage, TheSearchIndexNamesTheTesterCodeButPlacesNoField) {
  PageRig rig("general");
  placedKeys placed;
  std::vector<searchEntry> index = indexRun(rig, placed);
  // In index mode the tester code is only named in the index; no edit field is placed.
  EXPECT_TRUE(placed.empty());
  bool found = false;
  for (const auto& e : index) found = found || e.label == "Tester-Code";
  EXPECT_TRUE(found);
}

// The help card: its description, the tour row with what the tour shows, then feedback; the
// search finds the tour by those words.
TEST(GeneralPage, TheHelpCardHoldsTheTourAndFeedbackAndTheSearchFindsTheTour) {
  // A tall canvas holds the whole page, so the pictures show every card.
  PageRig rig("general", 940, 2200);  // the whole page, for the pictures
  placedKeys placed;
  std::vector<searchEntry> index = indexRun(rig, placed);
  std::vector<std::string> help;  // label: description
  for (const auto& e : index)
    if (e.card == "Hilfe & Feedback") help.push_back(e.label + ": " + e.desc);
  EXPECT_EQ(help, (std::vector<std::string>{
                      "Hilfe & Feedback: Pemmi zeigt dir alles noch einmal – oder du sagst uns, was fehlt.",
                      "Willkommens-Tour erneut zeigen: Pemmi stellt sich in fünf kurzen Schritten vor: streicheln, "
                      "werfen, Pemmi-Hub, Glücksrad, Konto.",
                      "Feedback & Fehler melden: Fehler gefunden oder eine Idee? Schreib uns direkt aus der App.",
                  }));

  // searchIndex is reset so the next paint rebuilds it; the query and the index are cleared again
  // afterwards so later tests start without a search.
  settingsCtx().query = "fünf kurzen Schritten";
  settingsCtx().searchIndex.reset();
  paintSettingsTo(rig.canvas.dc, rig.canvas.w, rig.canvas.h);
  auto found = searchMatches();
  settingsCtx().query.clear();
  settingsCtx().searchIndex.reset();
  // The words appear only in the tour row's description, so exactly one match is expected.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].sec, "general");
  EXPECT_EQ(found[0].label, "Willkommens-Tour erneut zeigen");

  // Repaints without the query, so the pictures show the plain page.
  rig.paint();
  rig.png("settings_general_de.png");
  rig.pngEnglish("settings_general_en_page.png");
  EXPECT_TRUE(rig.has("Help & feedback"));
  EXPECT_TRUE(rig.has("Show the welcome tour again"));
}

TEST(GeneralPage, TheAccountButtonOpensTheAccountSection) {
  PageRig rig("general");
  rig.click("Konto");
  // The Konto button switches the settings window to the account section.
  EXPECT_EQ(settingsCtx().section, "account");
}

// The Run entry holds the quoted path of the running program; a key that cannot be opened is
// reported and the switch keeps showing the registry.
TEST(GeneralPage, AutostartWritesAndRemovesTheRunEntry) {
  // The real Run key is set aside and restored at the end. The test writes under a key named with
  // the process id instead, so parallel runs do not collide.
  std::wstring saved = autostartRunKey;
  std::wstring key = L"Software\\OrviskTest\\Run" + std::to_wstring(GetCurrentProcessId());
  HKEY k;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  autostartRunKey = key;
  // Reads the program's entry from the test key; a missing value gives an empty string.
  auto value = [&]() -> std::wstring {
    wchar_t buf[1024]{};
    DWORD size = sizeof buf;
    if (RegQueryValueExW(k, L"BrelvoDesktopOverlay", nullptr, nullptr, (BYTE*)buf, &size) != ERROR_SUCCESS)
      return L"";
    return buf;
  };
  {
    PageRig rig("general");
    rig.click("Mit Windows starten");
    // The entry holds the program path in double quotes.
    EXPECT_EQ(value(), L"\"" + u16(exePath) + L"\"");
    EXPECT_EQ(rig.flashes.back(), "Eingeschaltet ✓");
    rig.click("Mit Windows starten");
    EXPECT_EQ(value(), L"");
    // autostartEnabled reads the registry, so it agrees with the removed entry.
    EXPECT_FALSE(autostartEnabled());

    // This subkey was never created, so changing the entry fails; the error is flashed and the
    // switch still shows off.
    autostartRunKey = key + L"\\missing";
    rig.click("Mit Windows starten");
    EXPECT_EQ(rig.flashes.back(), "Der Autostart-Eintrag konnte nicht geändert werden.");
    EXPECT_FALSE(autostartEnabled());
  }
  autostartRunKey = saved;
  RegCloseKey(k);
  // Removes the whole test tree, including the per-process key.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\OrviskTest");
}

}  // namespace
