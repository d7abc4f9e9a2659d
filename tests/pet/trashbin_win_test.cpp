// Finding the Recycle Bin's icon in a list view of another process. The test program starts a
// second copy of itself that hosts a desktop-shaped list view (a top window, a "SHELLDLL_DefView"
// child and a "SysListView32" in it) and publishes where its bin icon is in its title.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "win/start.h"
#include "win/win32.h"
#include "base/clock.h"
#include "base/config.h"
#include "play/achieve.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "pet/petbubble.h"
#include "pet/throw.h"
#include "pet/trashbin.h"
#include "support/cfgscope.h"
#include "support/support.h"
#include "support/wintest.h"

namespace {

using namespace std::chrono_literals;

const wchar_t* const hostClass = L"OrviskTestDesk";

std::wstring envW(const wchar_t* name) {
  wchar_t buf[256];
  DWORD n = GetEnvironmentVariableW(name, buf, 256);
  return n > 0 && n < 256 ? std::wstring(buf, n) : std::wstring();
}

WNDPROC listProc = nullptr;
LRESULT CALLBACK noRectProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == LVM_GETITEMRECT) return FALSE;  // a list view that cannot tell where its items are
  return CallWindowProcW(listProc, w, m, wp, lp);
}

// One copy of this program serves as the desktop when ORVISK_BINHOST names the bin's label.
TEST(BinHost, Serve) {
  std::wstring label = envW(L"ORVISK_BINHOST");
  if (label.empty()) GTEST_SKIP() << "only as the helper of the bin lookup";
  // The list view class comes with the common controls (the program itself never links them).
  HMODULE cc = LoadLibraryW(L"comctl32.dll");
  ASSERT_NE(cc, nullptr);
  using initFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  auto init = reinterpret_cast<initFn>(reinterpret_cast<void*>(GetProcAddress(cc, "InitCommonControlsEx")));
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
  if (init) init(&icc);
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = hostClass;
  RegisterClassW(&wc);
  wc.lpszClassName = L"SHELLDLL_DefView";
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, hostClass, L"starting", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 600, 400, nullptr,
                             nullptr, wc.hInstance, nullptr);
  HWND view = CreateWindowExW(0, L"SHELLDLL_DefView", L"", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, top, nullptr,
                              wc.hInstance, nullptr);
  HWND lv = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_ICON, 0, 0, 600, 400, view, nullptr,
                            wc.hInstance, nullptr);
  ASSERT_TRUE(top && view && lv);
  // Icons of 32 x 32 px, as the desktop's: a list view without pictures has empty icon boxes.
  using makeListFn = HIMAGELIST(WINAPI*)(int, int, UINT, int, int);
  auto makeList = reinterpret_cast<makeListFn>(reinterpret_cast<void*>(GetProcAddress(cc, "ImageList_Create")));
  ASSERT_NE(makeList, nullptr);
  SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_NORMAL, LPARAM(makeList(32, 32, ILC_COLOR32, 1, 1)));
  if (!envW(L"ORVISK_BINHOST_NORECT").empty())
    listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(lv, GWLP_WNDPROC, LONG_PTR(noRectProc)));
  // Icons before the bin: a few, or a crowded desktop.
  int before = std::max(2, _wtoi(envW(L"ORVISK_BINHOST_BEFORE").c_str()));
  std::vector<std::wstring> items;
  for (int i = 0; i < before; i++) items.push_back(L"Datei " + std::to_wstring(i));
  items.push_back(label);
  items.push_back(L"Bilder");
  int binAt = -1;
  SendMessageW(lv, WM_SETREDRAW, FALSE, 0);
  SendMessageW(lv, LVM_SETITEMCOUNT, WPARAM(items.size()), 0);
  for (size_t i = 0; i < items.size(); i++) {
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = int(i);
    it.pszText = items[i].data();
    int at = int(SendMessageW(lv, LVM_INSERTITEMW, 0, LPARAM(&it)));
    if (items[i] == label) binAt = at;
  }
  SendMessageW(lv, WM_SETREDRAW, TRUE, 0);
  // Says where the bin's icon is in the title, again whenever the list view moved it.
  auto publish = [&] {
    RECT r{LVIR_ICON, 0, 0, 0};
    std::wstring title = L"none";
    if (binAt >= 0 && SendMessageW(lv, LVM_GETITEMRECT, WPARAM(binAt), LPARAM(&r))) {
      POINT a{r.left, r.top}, b{r.right, r.bottom};
      ClientToScreen(lv, &a);
      ClientToScreen(lv, &b);
      wchar_t buf[96];
      swprintf(buf, 96, L"bin %ld %ld %ld %ld", long(a.x), long(a.y), long(b.x), long(b.y));
      title = buf;
    }
    wchar_t was[96]{};
    GetWindowTextW(top, was, 96);
    if (title != was) SetWindowTextW(top, title.c_str());
  };
  publish();
  // Serves until the test closes it (or a minute passes).
  auto until = std::chrono::steady_clock::now() + 60s;
  MSG msg;
  while (IsWindow(top) && std::chrono::steady_clock::now() < until) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_CLOSE || (msg.hwnd == top && msg.message == WM_USER)) return;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    publish();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
}

// A running helper with its desktop-shaped window.
struct host {
  PROCESS_INFORMATION pi{};
  HWND top = nullptr, lv = nullptr;
  std::wstring title;

  bool start(const std::wstring& label, bool noRect, int before) {
    SetEnvironmentVariableW(L"ORVISK_BINHOST", label.c_str());
    SetEnvironmentVariableW(L"ORVISK_BINHOST_NORECT", noRect ? L"1" : nullptr);
    SetEnvironmentVariableW(L"ORVISK_BINHOST_BEFORE", std::to_wstring(before).c_str());
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring cmd = L"\"" + std::wstring(exe) + L"\" --gtest_filter=BinHost.Serve";
    STARTUPINFOW si{sizeof si};
    bool ok = startProcess(
        [&] { return CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi); });
    SetEnvironmentVariableW(L"ORVISK_BINHOST", nullptr);
    SetEnvironmentVariableW(L"ORVISK_BINHOST_NORECT", nullptr);
    SetEnvironmentVariableW(L"ORVISK_BINHOST_BEFORE", nullptr);
    if (!ok) return false;
    // Its window, once it has said where the bin is.
    return testsupport::waitFor(
        [&] {
          for (HWND w = FindWindowExW(nullptr, nullptr, hostClass, nullptr); w;
               w = FindWindowExW(nullptr, w, hostClass, nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            wchar_t buf[96]{};
            GetWindowTextW(w, buf, 96);
            if (pid != pi.dwProcessId || std::wstring(buf) == L"starting") continue;
            top = w;
            title = buf;
            HWND view = FindWindowExW(w, nullptr, L"SHELLDLL_DefView", nullptr);
            lv = view ? FindWindowExW(view, nullptr, L"SysListView32", nullptr) : nullptr;
            return lv != nullptr;
          }
          return false;
        },
        30s);
  }
  std::wstring titleNow() const {
    wchar_t buf[96]{};
    GetWindowTextW(top, buf, 96);
    return buf;
  }
  ~host() {
    if (top) PostMessageW(top, WM_USER, 0, 0);
    if (pi.hProcess) {
      if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  }
};

TEST(RecycleBin, FoundInAnotherProcessesListView) {
  struct row {
    const wchar_t* label;  // the bin item's label in the helper
    const char* name;      // the bin's display name as the shell gives it
    bool noRect;           // the list view cannot tell the item's rectangle
    int before;            // icons before the bin
    bool found;
  } rows[] = {
      {L"Recycle Bin", "Papierkorb", false, 2, true},
      {L"PAPIERKORB", "Recycle Bin", false, 2, true},
      {L"MÜLLEIMER", "Mülleimer", false, 2, true},  // renamed by the user: found by its display name
      {L"Mülleimer", "Papierkorb", false, 2, false},
      // An unreadable rectangle is no bin, not a bin at the list view's corner.
      {L"Recycle Bin", "Papierkorb", true, 2, false},
      // Only the first 500 icons are read.
      {L"Papierkorb", "Papierkorb", false, 499, true},
      {L"Papierkorb", "Papierkorb", false, 500, false},
  };
  for (const auto& c : rows) {
    host h;
    ASSERT_TRUE(h.start(c.label, c.noRect, c.before));
    // Each read of the other process gives up after a short wait, so a busy machine can miss a bin
    // once: a bin that is there must be found within the bound, one that is not is never found.
    std::optional<RECT> r;
    if (c.found)
      testsupport::waitFor([&] { return (r = binIconIn(h.lv, c.name)).has_value(); }, 10s);
    else
      r = binIconIn(h.lv, c.name);
    EXPECT_EQ(r.has_value(), c.found) << c.name << " after " << c.before;
    if (r && c.found) {
      // Where the helper itself says its bin icon is (once its list view has settled).
      std::wstring want = L"bin " + std::to_wstring(r->left) + L" " + std::to_wstring(r->top) + L" " +
                          std::to_wstring(r->right) + L" " + std::to_wstring(r->bottom);
      EXPECT_TRUE(testsupport::waitFor([&] { return h.titleNow() == want; }, 5s))
          << "read " << u8(want) << ", the helper says " << u8(h.titleNow());
    }
  }
}

TEST(RecycleBin, NoDesktopListViewMeansNoBin) {
  // The test desktop has no shell list view: the gag stays off.
  if (desktopListView()) GTEST_SKIP() << "this desktop has a shell list view";
  EXPECT_FALSE(locateRecycleBin());
  EXPECT_GE(binRect.left, binRect.right);
}

}  // namespace

namespace {

using namespace std::chrono_literals;

// The gag on real windows with the program's clock stepped by hand.
struct BinGag : ::testing::Test {
  testsupport::TempAppData home{true};
  steadyTime now = steadyTime{} + 2000h;
  testsupport::cfgScope keep;
  void SetUp() override {
    setSteadyClock([this] { return now; });
    if (!walkerWnd) createWalker();
    ASSERT_NE(walkerWnd, nullptr);
    strollSize();
    mascot = mascotRecord{};
    binRect = RECT{500, 400, 560, 470};
  }
  void TearDown() override {
    mascot = mascotRecord{};
    binRect = RECT{};
    setSteadyClock(nullptr);
  }
  bool saidOneOf(const std::vector<std::string>& lines) {
    return std::find(lines.begin(), lines.end(), speech.text) != lines.end();
  }
};

TEST_F(BinGag, InsideAWhileThenOutWithAPaperBallAndAGrumble) {
  const std::vector<std::string> first{"HEY! Ich bin doch kein Müll! 😤", "Igitt! Da drin riecht's nach alten Dateien!",
                                       "Papierkorb?! Echt jetzt?!", "Ich hab da drin deine gelöschten Fotos gesehen … 👀",
                                       "Nicht wegwerfen – ich bin recycelbar! ♻️"};
  const std::vector<std::string> again{"SCHON WIEDER?! 😡", "Ich kündige! … Na gut, doch nicht.",
                                       "Du hast wohl Spaß daran, was?!"};
  for (int n = 1; n <= 3; n++) {
    mascot.activity = mascotActivity::flying;
    startBinGag();
    // In the bin the mascot is away and out of sight.
    EXPECT_EQ(mascot.binGag, binGagPhase::inside);
    EXPECT_EQ(mascotAvailability(mascot), mascotAvail::away);
    EXPECT_FALSE(IsWindowVisible(walkerWnd));
    now += 1300ms;
    updateBinGag();
    EXPECT_EQ(mascot.binGag, binGagPhase::inside) << "out before 1.4 s";
    now += 1000ms;  // past the longest stay of 2.2 s
    updateBinGag();
    ASSERT_EQ(mascot.binGag, binGagPhase::none) << "gag " << n;
    // It jumps out above the bin's middle, flying, with the paper ball on its head.
    EXPECT_EQ(mascot.activity, mascotActivity::flying);
    EXPECT_EQ(thrown.x, double((500 + 560) / 2 - mascot.walkerW / 2));
    EXPECT_EQ(thrown.y, double(400 - 20 * walkUnit()));
    EXPECT_TRUE(IsWindowVisible(walkerWnd));
    EXPECT_TRUE(binGagActive());
    EXPECT_TRUE(saidOneOf(n < 3 ? first : again)) << "gag " << n << ": " << speech.text;
    // The first gag is worth the achievement.
    EXPECT_TRUE(hasAch("throw", getCfg())) << "gag " << n;
    now += 10s;
    EXPECT_FALSE(binGagActive()) << "the paper ball stays for 10 s";
    mascot.activity = mascotActivity::home;
  }
}

}  // namespace
