#include "pet/trashbin.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "base/clock.h"
#include "base/config.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/achieve.h"
#include "play/play.h"
#include "mascot/mascot.h"
#include "mascot/physwalk_win.h"
#include "mascot/popup.h"
#include "mascot/walker.h"
#include "pet/petbubble.h"
#include "pet/throw.h"

using namespace std::chrono_literals;

RECT binRect{};

namespace {

struct binGagState {
  std::optional<steadyTime> lookupAt;  // the last lookup, failed ones too
  std::string name;                    // the bin's display name, once per process
  steadyTime insideUntil{}, hatUntil{};
  int count = 0;  // gags in this process
};
binGagState gag;

// Every message to the shell's list view waits at most this long, and the lookup stops at the
// first one that does not come back: a hung shell never hangs the panel.
constexpr UINT shellWaitMs = 250;
constexpr int maxItems = 500;
// The block reserved in the shell: the item record (later the rectangle) at 0, the text at 512.
constexpr size_t blockSize = 4096, textAt = 512, textUnits = 256;

bool sendBounded(HWND w, UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR& result) {
  result = 0;
  return SendMessageTimeoutW(w, msg, wp, lp, SMTO_ABORTIFHUNG | SMTO_BLOCK, shellWaitMs, &result) != 0;
}

// The item record written into the shell is laid out for this program's bitness; a shell of the
// other bitness would read it wrongly, so the gag stays off there.
bool sameBitness(HANDLE process) {
  BOOL them = FALSE, us = FALSE;
  if (!IsWow64Process(process, &them) || !IsWow64Process(GetCurrentProcess(), &us)) return false;
  return them == us;
}

bool sameLabel(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

HWND listUnder(HWND top) {
  HWND view = top ? FindWindowExW(top, nullptr, L"SHELLDLL_DefView", nullptr) : nullptr;
  return view ? FindWindowExW(view, nullptr, L"SysListView32", nullptr) : nullptr;
}

// A block of memory inside another process, released on every way out.
struct remoteBlock {
  HANDLE proc;
  char* at;
  remoteBlock(HANDLE p, size_t n)
      : proc(p), at(static_cast<char*>(VirtualAllocEx(p, nullptr, n, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
  ~remoteBlock() {
    if (at) VirtualFreeEx(proc, at, 0, MEM_RELEASE);
  }
  remoteBlock(const remoteBlock&) = delete;
  remoteBlock& operator=(const remoteBlock&) = delete;
  bool write(size_t off, const void* src, size_t n) {
    SIZE_T done = 0;
    return WriteProcessMemory(proc, at + off, src, n, &done) && done == n;
  }
  bool read(size_t off, void* dst, size_t n) {
    SIZE_T done = 0;
    return ReadProcessMemory(proc, at + off, dst, n, &done) && done == n;
  }
};

// The index of the bin's item among the first 500, or -1.
int findBinItem(HWND lv, remoteBlock& b, const std::vector<std::wstring>& labels) {
  DWORD_PTR n = 0;
  if (!sendBounded(lv, LVM_GETITEMCOUNT, 0, 0, n)) return -1;
  int count = int(std::min<DWORD_PTR>(n, maxItems));
  for (int i = 0; i < count; i++) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = reinterpret_cast<LPWSTR>(b.at + textAt);
    item.cchTextMax = int(textUnits);
    wchar_t text[textUnits + 1]{};
    DWORD_PTR got = 0;
    if (!b.write(0, &item, sizeof item) || !b.write(textAt, text, 2) ||
        !sendBounded(lv, LVM_GETITEMTEXTW, WPARAM(i), LPARAM(b.at), got))
      return -1;
    if (!b.read(textAt, text, textUnits * sizeof(wchar_t))) continue;  // an unreadable label matches nothing
    text[textUnits] = 0;
    std::wstring label(text);
    for (const std::wstring& l : labels)
      if (sameLabel(label, l)) return i;
  }
  return -1;
}

}  // namespace

std::string recycleBinName() {
  if (!gag.name.empty()) return gag.name;
  SHFILEINFOW info{};
  if (SHGetFileInfoW(L"::{645FF040-5081-101B-9F08-00AA002F954E}", 0, &info, sizeof info, SHGFI_DISPLAYNAME))
    gag.name = u8(info.szDisplayName);
  if (gag.name.empty()) gag.name = "Papierkorb";
  return gag.name;
}

HWND desktopListView() {
  if (HWND lv = listUnder(FindWindowW(L"Progman", nullptr))) return lv;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"WorkerW", nullptr); w;
       w = FindWindowExW(nullptr, w, L"WorkerW", nullptr))
    if (HWND lv = listUnder(w)) return lv;
  return nullptr;
}

std::optional<RECT> binIconIn(HWND lv, const std::string& name) {
  DWORD pid = 0;
  if (!lv || !GetWindowThreadProcessId(lv, &pid)) return std::nullopt;
  HANDLE proc = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                            FALSE, pid);
  if (!proc) return std::nullopt;
  std::optional<RECT> found;
  if (sameBitness(proc)) {
    remoteBlock b(proc, blockSize);
    int i = b.at ? findBinItem(lv, b, {u16(name), L"Papierkorb", L"Recycle Bin"}) : -1;
    // The rectangle counts only when the list view says it wrote one and it is a real box: an
    // unreadable rectangle is no bin, never a bin at the list view's corner.
    RECT rc{LVIR_ICON, 0, 0, 0};
    DWORD_PTR ok = 0;
    if (i >= 0 && b.write(0, &rc, sizeof rc) && sendBounded(lv, LVM_GETITEMRECT, WPARAM(i), LPARAM(b.at), ok) &&
        ok != 0 && b.read(0, &rc, sizeof rc) && rc.left < rc.right && rc.top < rc.bottom) {
      POINT a{rc.left, rc.top}, z{rc.right, rc.bottom};
      if (ClientToScreen(lv, &a) && ClientToScreen(lv, &z)) found = RECT{a.x, a.y, z.x, z.y};
    }
  }
  CloseHandle(proc);
  return found;
}

bool locateRecycleBin() {
  steadyTime now = steadyNow();
  if (gag.lookupAt && now - *gag.lookupAt < 20s) return binRect.left < binRect.right;
  gag.lookupAt = now;
  binRect = RECT{};
  HWND lv = desktopListView();
  if (!lv || !IsWindowVisible(lv)) return false;  // no shell desktop, or its icons are hidden
  std::optional<RECT> r = binIconIn(lv, recycleBinName());
  if (!r) return false;
  binRect = RECT{r->left - sc(10), r->top - sc(10), r->right + sc(10), r->bottom + sc(10)};
  return true;
}

void startBinGag() {
  mascot.activity = mascotActivity::home;
  thrown.restUntil = {};
  steadyTime now = steadyNow();
  gag.insideUntil = now + 1400ms + std::chrono::milliseconds(randBelow(800));
  mascot.binGag = binGagPhase::inside;
  gag.count++;
  popupHide(walkerWnd);
  playSoundOpt("land", false);
  kickAnim();
}

void updateBinGag() {
  steadyTime now = steadyNow();
  if (mascot.binGag != binGagPhase::inside || now < gag.insideUntil) return;
  mascot.binGag = binGagPhase::none;
  int u = walkUnit();
  double x = double((binRect.left + binRect.right) / 2 - mascot.walkerW / 2), y = double(binRect.top - 20 * u);
  gag.hatUntil = now + 10s;
  homeState.angryUntil = now + 2500ms;
  flyMascot(x, y, vel2{randBelow(2) == 0 ? 250.0 : -250.0, -1200});
  playSoundOpt("throw", false);
  static const std::vector<std::string> first{"HEY! Ich bin doch kein Müll! 😤",
                                              "Igitt! Da drin riecht's nach alten Dateien!",
                                              "Papierkorb?! Echt jetzt?!",
                                              "Ich hab da drin deine gelöschten Fotos gesehen … 👀",
                                              "Nicht wegwerfen – ich bin recycelbar! ♻️"};
  static const std::vector<std::string> again{"SCHON WIEDER?! 😡", "Ich kündige! … Na gut, doch nicht.",
                                              "Du hast wohl Spaß daran, was?!"};
  const auto& lines = gag.count < 3 ? first : again;
  say(lines[size_t(randBelow(int64_t(lines.size())))], 3500ms);
  if (gag.count == 1) unlockAch("throw");
  playCount("bin");
  kickAnim();
}

bool binGagActive() { return mascot.binGag != binGagPhase::none || steadyNow() < gag.hatUntil; }

void drawBinHat(HDC dc, POINT body, int u) {
  if (steadyNow() >= gag.hatUntil) return;
  static const std::vector<std::string> rows{"..WWW..", ".WGWWW.", "WWWGWWW", ".WWWGW.", "..WWW.."};
  static const letterMap colors{{'W', 0xF0F5F5}, {'G', 0xB9BEBE}};
  sprite(dc, body.x + 4 * u, body.y - 4 * u, u, 0, 0, rows, colors);
}
