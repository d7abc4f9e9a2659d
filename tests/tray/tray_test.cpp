// Tray icon and menu: the icon's pixels, every menu row by its command id, the clipboard checks,
// and the real popup once.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <thread>

#include "base/config.h"
#include "win/clipboard.h"
#include "win/guard.h"
#include "app/msgwin.h"
#include "app/tray.h"
#include "win/win32.h"
#include "mascot/breeds.h"
#include "mascot/mascot.h"
#include "overlay/ui.h"
#include "support/support.h"
#include "support/wintest.h"
#include "base/version.h"

using namespace std::chrono;
using testsupport::readFile;
using testsupport::waitFor;
using testsupport::writeFile;

namespace {

// A hidden, zero-sized tool popup that stands in for the message window the tray code posts to.
HWND makeMsgWindow() {
  return CreateWindowExW(WS_EX_TOOLWINDOW, testsupport::plainWindowClass(L"TrayTestMsg"), L"t", WS_POPUP, 0, 0, 0, 0,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// OpenClipboard is retried up to 50 times, 10 ms apart, because another program can hold the
// clipboard. The copy includes the terminating null. Once SetClipboardData succeeds the system
// owns the memory, so it is not freed here. A null text leaves the clipboard empty.
void setClipboard(const std::wstring* text) {
  for (int i = 0; i < 50 && !OpenClipboard(nullptr); i++) Sleep(10);
  EmptyClipboard();
  if (text) {
    size_t bytes = (text->size() + 1) * sizeof(wchar_t);
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(g), text->c_str(), bytes);
    GlobalUnlock(g);
    SetClipboardData(CF_UNICODETEXT, g);
  }
  CloseClipboard();
}

// One recorded message box: its text and its MB_ flags.
struct Box {
  std::string text;
  UINT flags;
};

// Every outside service of the menu replaced by a recorder; the configuration in a temp APPDATA.
class TrayMenu : public ::testing::Test {
 protected:
  testsupport::TempAppData appData{true};
  trayEnv saved;
  std::vector<std::string> calls;
  std::vector<Box> boxes;
  std::string token;
  bool autostart = false;
  // The value hooksInstalled reports, which decides panelState.hooksOK after an uninstall.
  bool installedAnswer = true;
  // When set, uninstallHooks returns this error text; when empty, it reports success.
  std::optional<std::string> uninstallError;

  void SetUp() override {
    {
      std::lock_guard lk(cfgMu);
      cfg = defaultConfig();
    }
    // Every message box must carry the product caption. It is recorded and answered with IDOK, so
    // no dialog ever blocks the test.
    setMessageBoxHook([this](const std::string& t, const std::string& cap, UINT f) {
      EXPECT_EQ(cap, "Brelvo Desktop Overlay");
      boxes.push_back({t, f});
      return IDOK;
    });
    saved = trayServices();
    trayEnv& e = trayServices();
    // Each replaced service appends a string, so a test compares the exact sequence of side
    // effects a command caused.
    auto rec = [this](std::string s) { calls.push_back(std::move(s)); };
    e.openSettingsSection = [rec](const std::string& s) { rec("settings:" + s); };
    e.openMenu = [rec] { rec("openMenu"); };
    e.startCaptureFor = [rec](const std::string& t) { rec("capture:" + t); };
    e.enterInteractive = [rec] { rec("mouseMode"); };
    e.startUpdateCheck = [rec] { rec("update"); };
    // Menu rows that depend on a stored token follow the fixture's token field.
    e.githubToken = [this] { return token; };
    e.setGitHubToken = [this, rec](const std::string& t) {
      token = t;
      rec("token:" + t);
    };
    e.doInstall = [rec] { rec("install"); };
    e.uninstallHooks = [this, rec] {
      rec("uninstall");
      return uninstallError;
    };
    e.hooksInstalled = [this](const Config&) { return installedAnswer; };
    e.autostartEnabled = [this] { return autostart; };
    e.setAutostart = [this, rec](bool on) {
      autostart = on;
      rec(std::string("autostart:") + (on ? "on" : "off"));
    };
    e.toggleCaptureMode = [rec] { rec("captureMode"); };
    e.makeFonts = [rec] { rec("fonts"); };
    e.registerMainHotkey = [rec] { rec("hotkeys"); };
    // Records the spoken text together with its duration in milliseconds.
    e.say = [rec](const std::string& t, milliseconds d) { rec("say:" + t + "/" + std::to_string(d.count())); };
    e.refresh = [rec] { rec("refresh"); };
    e.openInNotepad = [rec](const std::string& f) { rec("notepad:" + f); };
    e.quit = [rec] { rec("quit"); };
  }
  void TearDown() override {
    trayServices() = saved;
    setMessageBoxHook(nullptr);
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
  }
  // Clears both recorders, dispatches one command id and returns only the calls that command made.
  std::vector<std::string> run(UINT id) {
    calls.clear();
    boxes.clear();
    trayCommand(id);
    return calls;
  }
};

using V = std::vector<std::string>;

}  // namespace

// Whitespace is trimmed at both ends, including the Unicode spaces named in the cases, while inner
// spaces and non-space multibyte letters are kept.
TEST(TrayPieces, TrimSpace) {
  struct {
    std::string in, want;
  } cases[] = {
      {"  Bello \r\n", "Bello"}, {"\tA B\t", "A B"},  {"", ""},       {" \n ", ""},
      {"\xC2\xA0Nbsp\xE3\x80\x80", "Nbsp"},  // no-break space, ideographic space
      {"Ä", "Ä"},                {"x\xE2\x80\x83", "x"},  // em space
  };
  for (const auto& c : cases) EXPECT_EQ(trimSpace(c.in), c.want) << c.in;
}

// Names must be non-empty, at most 20 code points long and free of CR, LF and tab. Length is
// counted in code points, so 20 umlauts (40 bytes) pass and a 21st fails.
TEST(TrayPieces, MascotNameCheck) {
  struct {
    std::string name;
    bool ok;
  } cases[] = {
      {"Bello", true},
      {"", false},
      {std::string(20, 'a'), true},
      {std::string(21, 'a'), false},
      {"ÄÖÜäöüßÄÖÜäöüßÄÖÜäöü", true},  // 20 code points, 40 bytes
      {"ÄÖÜäöüßÄÖÜäöüßÄÖÜäöüß", false},
      {"Bel\nlo", false},
      {"Bel\rlo", false},
      {"Bel\tlo", false},
      {"Herr Bello", true},
  };
  for (const auto& c : cases) EXPECT_EQ(mascotNameOK(c.name), c.ok) << c.name;
}

// Tokens need the case-sensitive prefix github_pat_ or ghp_ and no whitespace. A bare prefix is
// accepted.
TEST(TrayPieces, GitHubTokenCheck) {
  struct {
    std::string t;
    bool ok;
  } cases[] = {
      {"github_pat_11ABCDEFG0abcdef", true},
      {"github_pat_", true},
      {"github_pa", false},
      {"ghp_0123456789abcdef", true},
      {"ghp_", true},
      {"gho_0123", false},
      {"ghp_01 23", false},
      {"github_pat_11AB\nCD", false},
      {"ghp_ab\tc", false},
      {"GHP_abc", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(githubTokenOK(c.t), c.ok) << c.t;
}

// The key joins fur, species, the concatenated body rows and "1" when pixelBodyOn is set,
// separated by bars.
TEST(TrayPieces, LookKeyAndTip) {
  Config c = defaultConfig();
  EXPECT_EQ(trayLookKeyOf(c), "brelvo|pemmi||");
  c.fur = "mint";
  c.pixelBody = std::vector<std::string>{"..ab", "cd.."};
  EXPECT_EQ(trayLookKeyOf(c), "mint|pemmi|..abcd..|");
  c.pixelBodyOn = true;
  EXPECT_EQ(trayLookKeyOf(c), "mint|pemmi|..abcd..|1");

  EXPECT_EQ(trayTip("v0.9.0", "Ctrl+Shift+Space"), "Brelvo Desktop Overlay v0.9.0 (Ctrl+Shift+Space)");
  NOTIFYICONDATAW nid{};
  // 976 bytes is the size of the structure whose szTip holds 128 wide characters. copyU16
  // truncates the 200-character tip to 127 characters plus the terminator.
  EXPECT_EQ(sizeof nid, 976u);
  copyU16(nid.szTip, trayTip("v0.9.0", std::string(200, 'K')));
  EXPECT_EQ(wcslen(nid.szTip), 127u);
}

// Id 0 rows are separators. Row 14 appears only when a mascot name is set, and row 12 only when a
// token is stored. Row 3's text depends on hooksOK. Row 5 is checked when autostart is on, and row
// 18 is checked when showInCapture is off. The doubled "&&" shows a literal ampersand in a menu.
TEST_F(TrayMenu, RowsInOrderWithConditions) {
  Config c = getCfg();
  c.hotkey = "Ctrl+Alt+O";
  panelState.hooksOK = true;
  auto rows = trayMenuRows(c);
  std::vector<UINT> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<UINT>{15, 17, 1, 2, 9, 13, 0, 10, 11, 0, 3, 4, 5, 18, 0, 6, 7, 16, 0, 8}));
  EXPECT_EQ(rows[2].text, "Overlay-Menü öffnen\tCtrl+Alt+O");
  EXPECT_EQ(rows[4].text, "Verschieben && mit Maskottchen spielen");
  EXPECT_EQ(rows[7].text.rfind("Nach Updates suchen (", 0), 0u) << rows[7].text;
  EXPECT_EQ(rows[10].text, "Hooks neu installieren");
  EXPECT_FALSE(rows[12].checked) << "autostart off";
  EXPECT_TRUE(rows[13].checked) << "showInCapture off: hidden in screenshots";

  c.mascotName = "Bello";
  c.showInCapture = true;
  token = "ghp_x";
  autostart = true;
  panelState.hooksOK = false;
  rows = trayMenuRows(c);
  ids.clear();
  for (const auto& r : rows) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<UINT>{15, 17, 1, 2, 9, 13, 14, 0, 10, 11, 12, 0, 3, 4, 5, 18, 0, 6, 7, 16, 0, 8}));
  EXPECT_EQ(rows[6].text, "Namen entfernen (Bello)");
  EXPECT_EQ(rows[12].text, "Hooks in Claude Code installieren");
  EXPECT_TRUE(rows[14].checked);
  EXPECT_FALSE(rows[15].checked);
  // panelState is global, so it is put back for the tests that follow.
  panelState.hooksOK = true;
}

// With an empty token, command 12 stores an empty token. Uninstalling is followed by a refresh. Id
// 0 and the unknown id 99 do nothing, and no command here shows a box.
TEST_F(TrayMenu, EachCommandById) {
  struct {
    UINT id;
    V want;
  } cases[] = {
      {15, {"settings:"}},
      {17, {"settings:team"}},
      {1, {"openMenu"}},
      {2, {"capture:main"}},
      {9, {"mouseMode"}},
      {10, {"update"}},
      {12, {"token:"}},
      {3, {"install"}},
      {4, {"uninstall", "refresh"}},
      {5, {"autostart:on"}},
      {18, {"captureMode"}},
      {6, {"notepad:" + configPath()}},
      {16, {"notepad:" + logPath()}},
      {8, {"quit"}},
      {0, {}},
      {99, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.id), c.want) << c.id;
    EXPECT_TRUE(boxes.empty()) << c.id;
  }
  // 6 saves the configuration before opening it; 16 logs first
  EXPECT_NE(readFile(configPath()), "");
  EXPECT_NE(readFile(logPath()).find("Logdatei geöffnet"), std::string::npos);
  // autostart toggles back
  EXPECT_EQ(run(5), (V{"autostart:off"}));
}

// Command 14 clears the name, persists it to the file and refreshes. A failed uninstall shows its
// error text as an error box. Either way, hooksOK is then taken from hooksInstalled.
TEST_F(TrayMenu, RemoveNameAndUninstallError) {
  updateCfg([](Config* c) { c->mascotName = "Bello"; });
  EXPECT_EQ(run(14), V{"refresh"});
  EXPECT_EQ(getCfg().mascotName, "");
  EXPECT_EQ(loadConfig().mascotName, "") << "stored in the file";

  panelState.hooksOK = true;
  uninstallError = "settings.json ist kein gültiges JSON: x";
  installedAnswer = true;
  run(4);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "settings.json ist kein gültiges JSON: x");
  EXPECT_EQ(boxes[0].flags & MB_ICONERROR, (UINT)MB_ICONERROR);
  EXPECT_TRUE(panelState.hooksOK) << "hooksOK follows hooksInstalled after a failure";
  uninstallError.reset();
  installedAnswer = false;
  run(4);
  EXPECT_FALSE(panelState.hooksOK);
  panelState.hooksOK = true;
}

// The clipboard text is trimmed and checked with the name rule. A valid name is stored, announced
// for 3000 ms and refreshed. Otherwise an information box explains the rule and the old name "Alt"
// stays.
TEST_F(TrayMenu, NameFromClipboard) {
  struct {
    const wchar_t* clip;  // nullptr: no text on the clipboard
    const char* wantName;  // nullptr: refused with the name box
  } cases[] = {
      {L"  Bello \r\n", "Bello"},
      {L"Kläffi", "Kläffi"},
      {L"abcdefghijklmnopqrstu", nullptr},  // 21 characters
      {L"Bel\nlo", nullptr},
      {L"   ", nullptr},
      {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    updateCfg([](Config* k) { k->mascotName = "Alt"; });
    // The string must live through setClipboard; a null clip leaves the clipboard empty.
    std::wstring w = c.clip ? c.clip : L"";
    setClipboard(c.clip ? &w : nullptr);
    auto got = run(13);
    if (c.wantName) {
      EXPECT_EQ(getCfg().mascotName, c.wantName);
      EXPECT_EQ(got, (V{std::string("say:Ich heiße jetzt ") + c.wantName + "!/3000", "refresh"}));
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(getCfg().mascotName, "Alt");
      EXPECT_TRUE(got.empty());
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text.rfind("Kopiere zuerst einen Namen (max. 20 Zeichen, eine Zeile)", 0), 0u);
      EXPECT_NE(boxes[0].text.find("\"mascotName\" in der Einstellungsdatei"), std::string::npos);
      EXPECT_EQ(boxes[0].flags & MB_ICONINFORMATION, (UINT)MB_ICONINFORMATION);
    }
  }
}

// The trailing CR/LF is trimmed before the token check. A good token is stored, an update check
// starts and a confirmation box appears. Inner whitespace, a wrong prefix or an empty clipboard
// only shows the help box and leaves the stored token unchanged.
TEST_F(TrayMenu, TokenFromClipboard) {
  std::wstring good = L"github_pat_11ABCDEF0123456789\r\n";
  setClipboard(&good);
  EXPECT_EQ(run(11), (V{"token:github_pat_11ABCDEF0123456789", "update"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Token gespeichert (verschlüsselt für deinen Windows-Benutzer).");

  for (std::wstring bad : {std::wstring(L"ghp_01 23"), std::wstring(L"hello"), std::wstring()}) {
    setClipboard(&bad);
    EXPECT_TRUE(run(11).empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("In der Zwischenablage ist kein GitHub-Token.\n\nSo geht's:\n1. GitHub", 0), 0u);
    EXPECT_NE(boxes[0].text.find("2. Repository access: nur desktop-overlay\n3."), std::string::npos);
  }
  EXPECT_EQ(token, "github_pat_11ABCDEF0123456789");
}

// Reload reads the file, rebuilds fonts, re-registers hotkeys and refreshes. Keys missing from the
// file take defaults (port 47821, opacity 200). A warning box appears when the port or the
// permission timeout differs from the config held before the reload.
TEST_F(TrayMenu, ReloadReadsTheFileAndWarnsOnPortChange) {
  struct {
    const char* file;
    bool box;
    int64_t port, opacity;
  } cases[] = {
      {R"({"opacity": 99})", false, 47821, 99},
      {R"({"port": 5000})", true, 5000, 200},
      {R"({"permissionTimeoutSeconds": 600})", true, 47821, 200},
  };
  for (const auto& c : cases) {
    {
      std::lock_guard lk(cfgMu);
      cfg = defaultConfig();
    }
    ASSERT_TRUE(writeFile(configPath(), c.file));
    EXPECT_EQ(run(7), (V{"fonts", "hotkeys", "refresh"})) << c.file;
    EXPECT_EQ(getCfg().port, c.port) << c.file;
    EXPECT_EQ(getCfg().opacity, c.opacity) << c.file;
    EXPECT_EQ(boxes.size(), c.box ? 1u : 0u) << c.file;
    if (c.box) EXPECT_EQ(boxes[0].text, "Port/Timeout geändert: Bitte „Hooks neu installieren“ und das Overlay neu starten.");
    EXPECT_EQ(readFile(configPath()), c.file) << "reload does not write the file";
  }
}

TEST_F(TrayMenu, QuitEndsTheMessageLoop) {
  MSG m;
  // Pending WM_QUIT messages are drained first, so the check sees only the one quit posts, with
  // exit code 0.
  while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  realTrayEnv().quit();
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 0u);
}

namespace {

// Colour and mask bits of an icon, as 32-bit top-down rows.
struct IconBits {
  std::vector<uint32_t> color, mask;
  // The alpha byte is masked off, leaving 0xRRGGBB.
  uint32_t c(int x, int y) const { return color[y * 32 + x] & 0xFFFFFF; }
  // An AND-mask pixel of 0 means the colour pixel is drawn, that is, opaque.
  bool opaque(int x, int y) const { return (mask[y * 32 + x] & 0xFFFFFF) == 0; }
};

IconBits bitsOf(HICON icon) {
  ICONINFO ii{};
  IconBits out;
  // When GetIconInfo fails, the vectors stay empty and checkIcon's size assertion fails.
  if (!GetIconInfo(icon, &ii)) return out;
  HDC dc = GetDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 32;
  // A negative height asks for top-down rows, so row y starts at index y * 32.
  bi.bmiHeader.biHeight = -32;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  out.color.resize(32 * 32);
  out.mask.resize(32 * 32);
  GetDIBits(dc, ii.hbmColor, 0, 32, out.color.data(), &bi, DIB_RGB_COLORS);
  // GetDIBits may write back into the header it is given, so the mask read uses its own copy.
  BITMAPINFO bm = bi;
  GetDIBits(dc, ii.hbmMask, 0, 32, out.mask.data(), &bm, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  // GetIconInfo hands back bitmaps that the caller has to delete.
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  return out;
}

// Whether the outline square of body pixel (j, i) covers the icon pixel (x, y).
bool inSilhouette(const std::vector<std::string>& rows, int x, int y) {
  // Only the first 12 rows count. Body pixel (j, i) covers a 4x4 square from x = 2j, y = 2i + 3;
  // for example, rows[0][4] covers x 8..11 and y 3..6.
  for (size_t i = 0; i < rows.size() && i < 12; i++)
    for (size_t j = 0; j < rows[i].size(); j++)
      if (rows[i][j] != '.' && x >= int(2 * j) && x < int(2 * j + 4) && y >= int(2 * i + 3) && y < int(2 * i + 7))
        return true;
  return false;
}

// Every icon pixel must be opaque exactly inside the silhouette, with black colour where it is
// transparent. The outline colour is checked at the top-left corner of the first body pixel of the
// first non-empty row.
void checkIcon(HICON icon, const std::vector<std::string>& rows) {
  ASSERT_TRUE(icon);
  IconBits b = bitsOf(icon);
  ASSERT_EQ(b.color.size(), 1024u);
  for (int y = 0; y < 32; y++) {
    for (int x = 0; x < 32; x++) {
      bool in = inSilhouette(rows, x, y);
      EXPECT_EQ(b.opaque(x, y), in) << x << "," << y;
      if (!in) EXPECT_EQ(b.c(x, y), 0u) << "transparent pixels are black: " << x << "," << y;
    }
  }
  // The outline: the top-left corner of the first body pixel of the top row lies outside
  // every 2x2 body square, so it keeps the outline colour 0x343212 (COLORREF) = RGB 12 32 34.
  for (size_t i = 0; i < rows.size(); i++) {
    size_t j = rows[i].find_first_not_of('.');
    if (j == std::string::npos) continue;
    EXPECT_EQ(b.c(int(2 * j), int(2 * i + 3)), 0x123234u) << "DIB pixels are 0xRRGGBB";
    break;
  }
}

}  // namespace

// Probes follow from the 4x4 squares. (14,3) lies in the squares of both rows[0][5] and
// rows[0][6]. (9,8) lies left of rows[1][5], whose square starts at x = 10, and below row 0, which
// ends at y = 6. (31,29) is just below the last row's square, which spans y 25..28.
TEST(TrayIcon, ColourAndMaskFollowTheBodyRows) {
  // A known look: a 3-pixel T on the first rows and one pixel in the last row (12 rows).
  std::vector<std::string> rows(12, "...............");
  rows[0] = "....###........";
  rows[1] = ".....#.........";
  rows[11] = "..............#";
  HICON icon = makeIconFrom(mascotLook{}, rows);
  checkIcon(icon, rows);
  IconBits b = bitsOf(icon);
  struct {
    int x, y;
    bool opaque;
  } probes[] = {{8, 3, true},   {13, 6, true},   {7, 3, false},   {14, 3, true},  {10, 8, true}, {9, 8, false},
                {28, 25, true}, {31, 28, true}, {27, 25, false}, {31, 29, false}, {0, 0, false}, {8, 2, false}};
  for (const auto& p : probes) EXPECT_EQ(b.opaque(p.x, p.y), p.opaque) << p.x << "," << p.y;
  DestroyIcon(icon);

  // Rows past the twelfth are not drawn.
  std::vector<std::string> tall(14, "#..............");
  icon = makeIconFrom(mascotLook{}, tall);
  b = bitsOf(icon);
  EXPECT_TRUE(b.opaque(0, 26));
  EXPECT_FALSE(b.opaque(0, 30));
  DestroyIcon(icon);
}

TEST(TrayIcon, MascotIconUsesTheSpeciesRows) {
  {
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
  }
  // The default icon is drawn from the configured species' body rows.
  HICON icon = makeIcon();
  checkIcon(icon, speciesRows(getCfg().species));
  DestroyIcon(icon);
}

// With an empty key, the first refresh only records the look and keeps the handle. After that, a
// changed look creates a new icon and destroys the old one, which GetIconInfo then rejects.
// msgHwnd is swapped for a test window so addTray has a window to register with.
TEST(TrayIcon, ReplacedOnLookChangeAndOldHandleFreed) {
  HWND w = makeMsgWindow();
  ASSERT_TRUE(w);
  HWND savedMsg = msgHwnd;
  msgHwnd = w;
  {
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
  }
  trayLookKey.clear();
  trayIcon = makeIcon();
  HICON first = trayIcon;
  refreshTrayIcon();  // the first call only records the look
  EXPECT_EQ(trayIcon, first);
  EXPECT_EQ(trayLookKey, trayLookKeyOf(getCfg()));
  addTray();

  refreshTrayIcon();  // unchanged look: same icon
  EXPECT_EQ(trayIcon, first);

  {
    std::lock_guard lk(cfgMu);
    cfg.fur = "mint";
  }
  refreshTrayIcon();
  EXPECT_NE(trayIcon, first);
  ICONINFO ii{};
  EXPECT_FALSE(GetIconInfo(first, &ii)) << "the replaced icon is destroyed";
  HICON second = trayIcon;
  {
    std::lock_guard lk(cfgMu);
    cfg.fur = "brelvo";
  }
  refreshTrayIcon();  // and back
  EXPECT_NE(trayIcon, second);
  EXPECT_EQ(trayLookKey, "brelvo|pemmi||");

  // many look changes do not pile up handles
  DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 50; i++) {
    {
      std::lock_guard lk(cfgMu);
      cfg.fur = i % 2 ? "mint" : "brelvo";
    }
    refreshTrayIcon();
  }
  DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  // GetGuiResources returns 0 on failure, and in that case the leak check is skipped. Otherwise,
  // 50 changes may leave fewer than 10 extra GDI objects.
  if (gdiBefore) EXPECT_LT(gdiAfter, gdiBefore + 10);

  // The tray entry is removed before its icon and window are destroyed, and the globals are
  // restored for the tests that follow.
  removeTray();
  DestroyIcon(trayIcon);
  trayIcon = nullptr;
  trayLookKey.clear();
  msgHwnd = savedMsg;
  DestroyWindow(w);
  std::lock_guard lk(cfgMu);
  cfg = defaultConfig();
}

namespace {

// The virtual screen can start at negative coordinates, so x0 and y0 are where the copy begins.
// GdiFlush makes sure the BitBlt has finished before the bits are read. The file holds the header,
// the info header and w * h * 4 bytes, with bfOffBits = 14 + 40. The function returns false when
// the screen has no size.
bool saveScreenBmp(const std::string& path) {
  int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  int x0 = GetSystemMetrics(SM_XVIRTUALSCREEN), y0 = GetSystemMetrics(SM_YVIRTUALSCREEN);
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;  // bottom-up, as a BMP file wants
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  BitBlt(dc, 0, 0, w, h, screen, x0, y0, SRCCOPY);
  GdiFlush();
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + DWORD(w) * h * 4;
  std::string data((const char*)&fh, sizeof fh);
  data.append((const char*)&bi.bmiHeader, sizeof bi.bmiHeader);
  data.append((const char*)bits, size_t(w) * h * 4);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return testsupport::writeFile(path, data);
}

}  // namespace

// showTrayMenu runs the menu's modal loop on this thread, so a second thread drives it. The driver
// polls up to 1000 times, 10 ms apart, for a visible window of the system popup-menu class. It
// then saves a screenshot and sends Down and Return.
TEST_F(TrayMenu, PopupShowsAndCarriesOutTheChosenRow) {
  HWND w = makeMsgWindow();
  ASSERT_TRUE(w);
  HWND savedMsg = msgHwnd;
  msgHwnd = w;
  SetCursorPos(300, 200);
  std::atomic<bool> shot{false};
  std::atomic<HWND> menuWnd{nullptr};
  std::string shotPath = testsupport::buildPath("tray-menu.bmp");
  std::thread driver([&] {
    for (int i = 0; i < 1000 && !menuWnd; i++) {
      HWND m = FindWindowW(L"#32768", nullptr);
      if (m && IsWindowVisible(m)) menuWnd = m;
      else Sleep(10);
    }
    if (!menuWnd) return;
    // the menu's loop answers (it runs), then paints what it shows before the screenshot
    SendMessageTimeoutW(menuWnd, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);
    RedrawWindow(menuWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    shot = saveScreenBmp(shotPath);
    // The expected call list shows that Down followed by Return chooses the first row, id 15,
    // which records "settings:".
    PostMessageW(menuWnd, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menuWnd, WM_KEYDOWN, VK_RETURN, 0);
  });
  calls.clear();
  showTrayMenu();
  driver.join();
  EXPECT_TRUE(menuWnd.load()) << "the popup menu window appeared";
  EXPECT_TRUE(shot.load()) << shotPath;
  EXPECT_EQ(calls, V{"settings:"}) << "the first row was chosen";
  msgHwnd = savedMsg;
  DestroyWindow(w);
}
