// The settings window under Wine: opening from the tray, the sidebar, the wheel, real clicks,
// edit fields across scrolling, Escape, a failing page, and a screenshot of every widget kind.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <thread>

#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "app/tray.h"
#include "win/win32.h"
#include "overlay/ui.h"
#include "support/widgetkit.h"
#include "kit/theme.h"
#include "settings/settings.h"
#include "support/pngio.h"
#include "support/support.h"

using namespace std::chrono;
using testsupport::waitFor;

namespace {

// Drains the queue without blocking. Messages for the settings window's dialog handling go to
// IsDialogMessageW first, so Tab, Enter and Escape act as in the program. settingsHwnd is checked
// on every message because a message can destroy the window.
void pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (settingsHwnd && IsDialogMessageW(settingsHwnd, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

void paintNow() {
  // UpdateWindow sends WM_PAINT at once, so hit regions, scroll and edit positions are current
  // before a test reads them.
  InvalidateRect(settingsHwnd, nullptr, FALSE);
  UpdateWindow(settingsHwnd);
}

// Row 0 starts at 144, and row 3 at 144 + 3·56 = 312.
int rowsTop(int i) { return 22 + 64 + 16 + 34 + 8 + i * 56; }  // header, card head, rows of 56

// A long page: a card of 40 toggled rows, the edit "name" on row 3.
void longPage(pagePainter& p, placedKeys& placed, const Config& c) {
  p.card("🧪", "Lang", "");
  for (int i = 0; i < 40; i++) {
    // Row 3 holds the "name" edit instead of a toggle. continue keeps it from also getting one.
    if (i == 3) {
      RECT r = p.row("Name", "", 200);
      editBox(p, r);
      editAtOpt(*p.ctx, "name", c.mascotName, 20, false, false, nullptr, r);
      // Adds "name" to placed, the set of edit keys this page drew.
      placed.insert("name");
      continue;
    }
    RECT r = p.row(i == 0 ? "Nutzung zeigen" : "Zeile", "", 60);
    // All 39 toggles share showUsage, so a click on any of them flips the same field through
    // applyCfg.
    toggle(p, r, c.showUsage, [](bool on) { applyCfg([on](Config& k) { k.showUsage = on; }); });
  }
}

// Throws while drawing, to test how the window survives a page that fails.
void failingPage(pagePainter&, placedKeys&, const Config&) { throw std::runtime_error("kaputt"); }

// Every widget kind on one page, texts through L as the pages pass them.
void galleryPage(pagePainter& p, placedKeys& placed, const Config& c) {
  // Every callback is nullptr, so clicks on the gallery change nothing. Texts go through L, so the
  // English screenshot shows the translations.
  p.card("🎛", L("Schalter & Auswahl"), L("Jedes Bedienelement einmal."));
  p.cardBadge("NEU", colAccent);
  toggle(p, p.row(L("Desktop-Haustier-Modus"), L("Das Maskottchen lebt frei auf dem Desktop."), 60), true, nullptr);
  toggle(p, p.row(L("Bei Screenshots ausblenden"), "", 60), false, nullptr);
  choiceKeys(p, p.row(L("Sprache"), L("Sprache der Oberfläche."), 250), {"de", "en"},
             {{"de", "Deutsch"}, {"en", "English"}}, uiEnglish ? "en" : "de", nullptr);
  choiceKeys(p, p.row(L("Position"), "", 250), {"top-right", "top-left", "bottom-right", "bottom-left", "custom"},
             {{"top-right", "Oben rechts"}, {"top-left", "Oben links"}, {"bottom-right", "Unten rechts"},
              {"bottom-left", "Unten links"}, {"custom", "Eigene Position"}},
             "top-left", nullptr);
  slider(p, p.row(L("Deckkraft"), "", 300), 40, 255, 200, nullptr, "78 %");
  RECT b = p.row(L("Knöpfe"), "", 330);
  // Two 8 px gaps are taken off before dividing. A 330-wide rectangle gives third 104 and buttons
  // at 0–104, 112–216 and 226–330.
  int third = (b.right - b.left - 16) / 3;
  button(p, RECT{b.left, b.top, b.left + third, b.bottom}, "Normal", btnNormal, nullptr);
  button(p, RECT{b.left + third + 8, b.top, b.left + 2 * third + 8, b.bottom}, "Speichern", btnPrimary, nullptr);
  button(p, RECT{b.right - third, b.top, b.right, b.bottom}, "Löschen", btnDanger, nullptr);
  RECT k = p.row(L("Taste"), "", 220);
  keycap(p, RECT{k.left, k.top, k.left + 105, k.bottom}, "Strg+Alt+O", nullptr);
  keycap(p, RECT{k.right - 105, k.top, k.right, k.bottom}, "", nullptr);
  swatches(p, p.row(L("Farbe"), "", 330), accentTable, nullptr, c.accent);
  RECT e = p.row(L("Name"), "", 220);
  editBox(p, e);
  editAtOpt(*p.ctx, "gname", "Pemmi", 20, false, false, nullptr, e);
  placed.insert("gname");
  p.divider(L("Vorschau"), L("So sieht es aus."));
  p.card("🖼", L("Stil"), "");
  optionGrid(p, {"classic", "neon", "soft", "glass", "pixel", "aurora"},
             {{"classic", "Klassisch"}, {"neon", "Neon"}, {"soft", "Weich"}, {"glass", "Glas"}, {"pixel", "Pixel"},
              {"aurora", "Aurora"}},
             "neon", 130, 96,
             [](HDC dc, const RECT& r, const std::string& key) {
               drawStyleMini(dc, r.left, r.top, r.right, r.bottom, key, 0x2A2420, 0x3A322C, 0xF0F0F0, 0xA0A0A0,
                             colAccent);
             },
             nullptr);
  optionGrid(p, {"standard", "compact", "vinyl"}, {{"standard", "Standard"}, {"compact", "Kompakt"}, {"vinyl", "Vinyl"}},
             "vinyl", 170, 96,
             [](HDC dc, const RECT& r, const std::string& key) {
               drawMediaMini(dc, r.left, r.top, r.right, r.bottom, key, 0x2A2420, 0xF0F0F0, colAccent);
             },
             nullptr);
  RECT pos = p.rowX(L("Overlay-Position"), "", 330, 96, 110);
  positionPicker(p, pos, "top-right", nullptr);
  p.callout("💡", L("Tipp: Ein Rechtsklick wirkt wie ein Linksklick."), colWarn);
  p.info(L("Änderungen werden sofort gespeichert."), setDim);
}

class SettingsWindow : public ::testing::Test {
 protected:
  testsupport::TempAppData appData{true};
  std::map<std::string, pageFn> savedPages;
  std::vector<std::function<void()>> waits;

  // Default config under cfgMu, and dpiScale 1 so every coordinate in the tests is a plain pixel.
  // The page table is saved before tests replace entries.
  void SetUp() override {
    {
      std::lock_guard lk(cfgMu);
      cfg = defaultConfig();
    }
    dpiScale = 1.0;
    settingsCtx().section = "general";
    settingsCtx().scroll = 0;
    savedPages = sectionPages();
    trayServices() = realTrayEnv();  // the program's root fills it at start-up
    // Flash timers are not started. Each wait is queued so the tests can count them and run them
    // when they choose.
    setFlashWait([this](std::function<void()> after) { waits.push_back(std::move(after)); });
  }
  void TearDown() override {
    // The window is destroyed and the queue pumped, so its destruction is handled before the page
    // table and flash hook are restored.
    if (settingsHwnd) DestroyWindow(settingsHwnd);
    pump();
    sectionPages() = savedPages;
    setFlashWait(nullptr);
    uiEnglish = false;
  }
  void open(const std::string& key) {
    openSettingsSection(key);
    ASSERT_NE(settingsHwnd, nullptr);
    pump();
    paintNow();
  }
  void click(int x, int y, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
    // Both messages are sent synchronously and then painted, so the click's effect is visible when
    // click returns.
    SendMessageW(settingsHwnd, down, 0, MAKELPARAM(x, y));
    SendMessageW(settingsHwnd, up, 0, MAKELPARAM(x, y));
    paintNow();
  }
  void wheel(int delta) {
    // The wheel delta is the high word of wParam. A multiple of 120 is a whole notch.
    SendMessageW(settingsHwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
    paintNow();
  }
  RECT client() {
    RECT r{};
    GetClientRect(settingsHwnd, &r);
    return r;
  }
  // The window's client area from the screen, saved as build/<name>; its pixels as 0xRRGGBB.
  std::vector<uint32_t> shot(const std::string& name) {
    RECT r = client();
    POINT o{0, 0};
    ClientToScreen(settingsHwnd, &o);
    // GdiFlush completes batched GDI drawing before the screen is read.
    GdiFlush();
    // Pixels come back as 0xRRGGBB, row by row, width r.right. They are unpacked to RGBA with an
    // opaque alpha for the PNG.
    auto px = pngio::grabScreen(o.x, o.y, r.right, r.bottom);
    EXPECT_EQ(px.size(), size_t(r.right) * r.bottom);
    std::vector<uint8_t> rgba(px.size() * 4);
    for (size_t i = 0; i < px.size(); i++) {
      rgba[i * 4] = (px[i] >> 16) & 0xFF;
      rgba[i * 4 + 1] = (px[i] >> 8) & 0xFF;
      rgba[i * 4 + 2] = px[i] & 0xFF;
      rgba[i * 4 + 3] = 255;
    }
    EXPECT_TRUE(pngio::write(testsupport::buildPath(name), r.right, r.bottom, rgba));
    return px;
  }
  // The centre of the page's n-th hit region of the last paint, pressed and released.
  void clickRegion(size_t n) {
    // The regions come from the last paint, in the order the page registered them. The index is
    // only meaningful after paintNow.
    auto& regions = settingsCtx().hitRegions;
    ASSERT_LT(n, regions.size());
    RECT rc = regions[n].rc;
    click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
};

TEST_F(SettingsWindow, TheTrayRowOpensTheWindowAtGeneral) {
  // Tray command 15 opens the window at "general", with a client area 940 wide, at most 660 tall,
  // and search edit ID 1505.
  trayCommand(15);
  pump();
  ASSERT_NE(settingsHwnd, nullptr);
  EXPECT_EQ(settingsCtx().section, "general");
  wchar_t cls[64]{};
  GetClassNameW(settingsHwnd, cls, 64);
  EXPECT_STREQ(cls, L"OrviskSettings");
  RECT r = client();
  EXPECT_EQ(r.right, 940);
  EXPECT_LE(r.bottom, 660);
  EXPECT_EQ(GetDlgCtrlID(settingsCtx().searchEdit), 1505);
}

TEST_F(SettingsWindow, ASidebarClickSwitchesTheSection) {
  open("");
  int h = client().bottom;
  // The sidebar rows start at y 116, and their pitch shrinks when the window is short. At 660
  // high, the pitch is min(38, 536/16) = 33, so the third row's centre is 116 + 66 + 16 = 198.
  int pitch = std::min(38, (h - 116 - 8) / 16);
  click(100, 116 + 2 * pitch + pitch / 2);  // the third row: "look"
  EXPECT_EQ(settingsCtx().section, "look");
  click(100, 116 + pitch / 2);
  EXPECT_EQ(settingsCtx().section, "general");
}

TEST_F(SettingsWindow, TheWheelScrollsByWholeNotchesWithinTheContent) {
  sectionPages()["look"] = longPage;
  open("look");
  auto& c = settingsCtx();
  // Half a notch does not scroll, and two notches give 96, so each whole notch is 48 px.
  wheel(-60);
  EXPECT_EQ(c.scroll, 0);  // half a notch
  wheel(-240);
  EXPECT_EQ(c.scroll, 96);
  wheel(-120 * 200);
  // Scrolling is clamped at contentHeight + 30 − client height at the end and at 0 at the top.
  EXPECT_EQ(c.scroll, c.contentHeight + 30 - client().bottom);
  wheel(120 * 200);
  EXPECT_EQ(c.scroll, 0);
  // Reopening the shown section or passing "" keeps the scroll: one notch gives 48, which
  // survives. Switching to another section resets it to 0.
  openSettingsSection("look");  // the section shown: the scroll stays
  wheel(-120);
  openSettingsSection("");
  EXPECT_EQ(c.scroll, 48);
  openSettingsSection("general");
  EXPECT_EQ(c.scroll, 0);
}

TEST_F(SettingsWindow, ARealClickOnAToggleSavesTheChangeOnce) {
  sectionPages()["look"] = longPage;
  open("look");
  SetForegroundWindow(settingsHwnd);
  std::string before = testsupport::readFile(configPath());
  // x 400, y 144 + 28 = 172 is on the first row's label. SendInput goes through the real input
  // path, not a posted message.
  POINT pt{400, rowsTop(0) + 28};  // on the label of the first row
  ClientToScreen(settingsHwnd, &pt);
  SetCursorPos(pt.x, pt.y);
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
  // waitFor repeats the pump until the click has arrived and turned showUsage off.
  ASSERT_TRUE(waitFor([] {
    pump();
    return !getCfg().showUsage;
  }));
  std::string after = testsupport::readFile(configPath());
  EXPECT_NE(after.find("\"showUsage\": false"), std::string::npos);
  ASSERT_EQ(waits.size(), 1u);  // one flash
  // The file's write time, read before and after extra pumping and painting, shows that no second
  // save followed the click.
  FILETIME t1{}, t2{};
  auto stamp = [](FILETIME& t) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    GetFileAttributesExW(u16(configPath()).c_str(), GetFileExInfoStandard, &d);
    t = d.ftLastWriteTime;
  };
  stamp(t1);
  for (int i = 0; i < 5; i++) {
    pump();
    paintNow();
  }
  stamp(t2);
  EXPECT_EQ(CompareFileTime(&t1, &t2), 0);  // the release without a drag saved nothing more
}

TEST_F(SettingsWindow, AChangeFromABackgroundTaskBetweenReadAndClickSurvives) {
  sectionPages()["look"] = longPage;
  open("look");  // the page read its copy
  // join makes sure the background change is stored before the click. The toggle must then keep
  // statDone 7, not the page's older copy.
  std::thread([] { updateCfg([](Config* c) { c->statDone += 7; }); }).join();
  click(400, rowsTop(0) + 28);
  Config now = getCfg();
  EXPECT_FALSE(now.showUsage);
  EXPECT_EQ(now.statDone, 7);
}

TEST_F(SettingsWindow, AnEditFieldKeepsItsTextAcrossScrolling) {
  sectionPages()["look"] = longPage;
  open("look");
  auto& c = settingsCtx();
  ASSERT_EQ(c.editFields.count("name"), 1u);
  HWND edit = c.editFields["name"].hwnd;
  EXPECT_TRUE(IsWindowVisible(edit));
  SetWindowTextW(edit, L"Lotte");
  pump();
  // Four notches move the row up by 192 but keep it in view. Twenty more move it above the top,
  // which hides the edit without destroying it.
  wheel(-120 * 4);  // the row moves up but stays in view
  EXPECT_TRUE(IsWindowVisible(edit));
  wheel(-120 * 20);  // far above the top
  EXPECT_FALSE(IsWindowVisible(edit));
  wheel(120 * 30);
  EXPECT_TRUE(IsWindowVisible(edit));
  EXPECT_EQ(c.editFields["name"].hwnd, edit);
  EXPECT_EQ(editText(edit), "Lotte");
  RECT er{};
  GetWindowRect(edit, &er);
  MapWindowPoints(nullptr, settingsHwnd, reinterpret_cast<POINT*>(&er), 2);
  // Back at scroll 0, row 3's edit sits at 312 + 11 + 7 = 330.
  EXPECT_EQ(er.top, rowsTop(3) + 11 + 7);  // centred in the row's control rectangle
  openSettingsSection("general");  // another section: the fields go
  // Changing the section destroys the page's edit fields.
  EXPECT_FALSE(IsWindow(edit));
}

// The custom lines' field in the dark window shows no light classic scrollbar; the wheel over it
// scrolls its lines instead. build/settings_lines.png shows the field.
TEST_F(SettingsWindow, TheLinesFieldHasNoLightScrollbarAndScrollsByWheel) {
  updateCfg([](Config* c) {
    c->customLines.clear();
    // Thirty lines are more than the field shows, so its text can scroll.
    for (int i = 1; i <= 30; i++) c->customLines += (i > 1 ? "\n" : "") + std::string("Spruch ") + std::to_string(i);
  });
  open("behavior");
  auto& c = settingsCtx();
  wheel(-120 * 200);  // the field is the page's last row
  ASSERT_EQ(c.editFields.count("lines"), 1u);
  HWND edit = c.editFields["lines"].hwnd;
  ASSERT_TRUE(IsWindowVisible(edit));
  // RDW_ALLCHILDREN repaints the edit too, so the screen grab holds its current look.
  RedrawWindow(settingsHwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  auto px = shot("settings_lines.png");
  RECT er{};
  GetWindowRect(edit, &er);
  MapWindowPoints(nullptr, settingsHwnd, reinterpret_cast<POINT*>(&er), 2);
  int light = 0, cw = client().right;
  // The lines are short: the field's right edge, where a scrollbar would sit, is all background.
  for (int y = er.top; y < er.bottom; y++)
    for (int x = er.right - GetSystemMetrics(SM_CXVSCROLL); x < er.right; x++) {
      uint32_t v = px[size_t(y) * cw + x];
      // A pixel counts as light when its three channels sum above 384, that is, above mid-grey on
      // average.
      light += ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF) > 3 * 0x80;
    }
  EXPECT_EQ(light, 0);
  int scroll = c.scroll;
  POINT mid{(er.left + er.right) / 2, (er.top + er.bottom) / 2};
  ClientToScreen(settingsHwnd, &mid);
  // A wheel message sent to the edit scrolls its own lines, while the page's scroll stays where it
  // was.
  SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(mid.x, mid.y));
  EXPECT_GT(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(c.scroll, scroll);
}

TEST_F(SettingsWindow, EscapeClearsTheQueryFirstThenCloses) {
  open("general");
  SetWindowTextW(settingsCtx().searchEdit, L"farbe");
  pump();
  EXPECT_EQ(settingsCtx().query, "farbe");
  // The first IDCANCEL only clears the query and the window stays. The second closes it and clears
  // settingsHwnd.
  SendMessageW(settingsHwnd, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(settingsCtx().query, "");
  ASSERT_NE(settingsHwnd, nullptr);
  SendMessageW(settingsHwnd, WM_COMMAND, IDCANCEL, 0);
  pump();
  EXPECT_EQ(settingsHwnd, nullptr);
  EXPECT_EQ(settingsCtx().section, "general");  // remembered for the next opening
}

TEST_F(SettingsWindow, AFailingPageIsLoggedAndTheWindowKeepsWorking) {
  sectionPages()["look"] = failingPage;
  open("look");
  ASSERT_TRUE(IsWindow(settingsHwnd));
  // The page's exception is caught and logged as a PANIC line in overlay.log under the temporary
  // app data.
  EXPECT_NE(testsupport::readFile(appData.file("Orvisk\\overlay.log")).find("PANIC in setWndProc"), std::string::npos);
  openSettingsSection("general");
  paintNow();
  EXPECT_TRUE(IsWindow(settingsHwnd));
}

TEST_F(SettingsWindow, AToastWhileClosedIsDropped) {
  // With the window closed, the flash queues no wait.
  settingsFlash("Verloren", colOk);
  EXPECT_TRUE(waits.empty());
  open("general");
  settingsFlash("Da", colOk);
  settingsFlash("Neuer", colOk);
  ASSERT_EQ(waits.size(), 2u);
  // The first wait runs after a newer toast has replaced its own.
  waits[0]();  // the older wait finds a newer toast and does nothing harmful
  waits[1]();
}

TEST_F(SettingsWindow, PaintsLeakNoGdiObjects) {
  sectionPages()["look"] = galleryPage;
  open("look");
  testsupport::Canvas bm(940, 660);
  // One paint before the baseline puts anything made on the first paint and kept into the count,
  // so only a loss per paint shows.
  paintSettingsTo(bm.dc, 940, 660);
  DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 1000; i++) paintSettingsTo(bm.dc, 940, 660);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

// The screenshots a reviewer looks at: build/settings_{de,en}.png and settings_{de,en}_end.png.
TEST_F(SettingsWindow, ScreenshotOfEveryWidgetKind) {
  sectionPages()["look"] = galleryPage;
  for (const char* lang : {"de", "en"}) {
    updateCfg([&](Config* c) { c->language = lang; });
    open("look");
    // Topmost, so the screen grab sees the window and nothing over it.
    SetWindowPos(settingsHwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    settingsFlash(L("Eingeschaltet ✓"), colOk);
    for (int part = 0; part < 2; part++) {
      // The top of the page, then its end.
      if (part == 1) SendMessageW(settingsHwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -120 * 100), 0);
      paintNow();
      pump();
      std::string name = std::string("settings_") + lang + (part ? "_end" : "") + ".png";
      auto px = shot(name);
      RECT r = client();
      // The sidebar's background, below its last row.
      EXPECT_EQ(px[size_t(r.bottom - 5) * r.right + 5], 0x1F1B18u);
    }
    DestroyWindow(settingsHwnd);
    pump();
  }
}

TEST_F(SettingsWindow, TheAdvancedPageInstallsAndRemovesTheHooksKeepingForeignOnes) {
  testsupport::TempDir claude;
  // The config directory points at a temporary folder. Its settings.json holds a model and someone
  // else's Stop hook, which must survive.
  SetEnvironmentVariableW(L"CLAUDE_CONFIG_DIR", u16(claude.path).c_str());
  ASSERT_TRUE(testsupport::writeFile(
      claude.file("settings.json"),
      R"({"model": "opus", "hooks": {"Stop": [{"hooks": [{"type": "command", "command": "guard.sh"}]}]}})"));
  int answer = IDNO;
  std::vector<std::string> boxes;
  // Every message box is answered with answer, and its text is recorded.
  setMessageBoxHook([&](const std::string& t, const std::string&, UINT) {
    boxes.push_back(t);
    return answer;
  });
  panelState.hooksOK = false;
  open("advanced");
  // Region 0 adds the hook and keeps guard.sh and "opus". Region 1 removes only this program's
  // hook.
  clickRegion(0);  // "Einrichten"
  std::string installed = testsupport::readFile(claude.file("settings.json"));
  EXPECT_NE(installed.find("/orvisk/hook"), std::string::npos);
  EXPECT_NE(installed.find("guard.sh"), std::string::npos);
  EXPECT_NE(installed.find("opus"), std::string::npos);
  EXPECT_TRUE(panelState.hooksOK);
  clickRegion(1);  // "Entfernen"
  std::string removed = testsupport::readFile(claude.file("settings.json"));
  EXPECT_EQ(removed.find("/orvisk/hook"), std::string::npos);
  EXPECT_NE(removed.find("guard.sh"), std::string::npos);
  EXPECT_FALSE(panelState.hooksOK);

  clickRegion(2);  // the pranks switch shows on while pranksOff is false
  EXPECT_TRUE(getCfg().pranksOff);
  updateCfg([](Config* c) { c->theme = "light"; });
  // The first reset is answered No and keeps "light". The second, answered Yes, restores the
  // default theme. Both questions are recorded.
  clickRegion(6);  // "Aussehen" – "Zurücksetzen", answered No
  EXPECT_EQ(getCfg().theme, "light");
  answer = IDYES;
  clickRegion(6);
  EXPECT_EQ(getCfg().theme, defaultConfig().theme);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Aussehen: auf Standard zurücksetzen?", "Aussehen: auf Standard zurücksetzen?"}));
  setMessageBoxHook(nullptr);
  // Cleared, so later tests read the default config directory again.
  SetEnvironmentVariableW(L"CLAUDE_CONFIG_DIR", nullptr);
}

// build/settings_search.png: the results for a typed word; build/settings_jump.png: Enter opened
// the first result's page with the row highlighted.
TEST_F(SettingsWindow, TheSearchBoxFindsARowAndEnterJumpsToIt) {
  open("general");
  // The typed word builds the search index, and its first match is on the advanced page.
  SetWindowTextW(settingsCtx().searchEdit, L"fehlerberichte");
  pump();
  paintNow();
  ASSERT_TRUE(settingsCtx().searchIndex.has_value());
  auto matches = searchMatches();
  ASSERT_FALSE(matches.empty());
  EXPECT_EQ(matches[0].sec, "advanced");
  shot("settings_search.png");
  // IDOK jumps to the first match: its section, an empty query and a scroll past 0.
  SendMessageW(settingsHwnd, WM_COMMAND, IDOK, 0);
  paintNow();
  EXPECT_EQ(settingsCtx().section, "advanced");
  EXPECT_EQ(settingsCtx().query, "");
  EXPECT_GT(settingsCtx().scroll, 0);
  auto px = shot("settings_jump.png");
  // The highlighted card's outline in the accent colour, at its left edge 96 below the top.
  RECT r = client();
  int x = 256, y = 96 + 20;
  // COLORREF stores 0x00BBGGRR, so the channels are moved into the 0xRRGGBB order that shot
  // returns.
  uint32_t acc = (GetRValue(colAccent) << 16) | (GetGValue(colAccent) << 8) | GetBValue(colAccent);
  EXPECT_EQ(px[size_t(y) * r.right + x], acc);
}

}  // namespace
