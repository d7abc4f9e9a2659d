// Small Win32 helpers of the tests.
#pragma once
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>

#include "support/pngio.h"

namespace testsupport {

inline RECT rectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

inline int heightOf(HWND w) {
  RECT r = rectOf(w);
  return r.bottom - r.top;
}

// The window lets the mouse through to what lies below.
inline bool clickThrough(HWND w) { return (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0; }

// The work area of the primary monitor.
inline RECT primaryWork() {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
  return mi.rcWork;
}

// How many pixels of each colour (0xRRGGBB) the screen shows inside r.
inline std::map<uint32_t, int> screenColours(const RECT& r) {
  std::map<uint32_t, int> n;
  for (uint32_t c : pngio::grabScreen(r.left, r.top, r.right - r.left, r.bottom - r.top)) n[c]++;
  return n;
}

// The middle of the pixels of any of the colours (0xRRGGBB) inside r; none when fewer than
// `least` show.
inline std::optional<POINT> middleOf(const RECT& r, std::initializer_list<uint32_t> colours, int least) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return std::nullopt;
  auto px = pngio::grabScreen(r.left, r.top, w, h);
  int64_t sx = 0, sy = 0, n = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      for (uint32_t c : colours)
        if ((px[size_t(y) * w + x] & 0xFFFFFF) == c) {
          sx += x;
          sy += y;
          n++;
        }
  if (n < least) return std::nullopt;
  return POINT{LONG(r.left + sx / n), LONG(r.top + sy / n)};
}

// A window class under that name with the default procedure (or proc) and no background (or bg);
// registering it again fails harmlessly.
inline const wchar_t* plainWindowClass(const wchar_t* name, WNDPROC proc = DefWindowProcW, HBRUSH bg = nullptr) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = name;
  wc.hbrBackground = bg;
  RegisterClassW(&wc);
  return name;
}

// GDI objects this process holds now (stock objects included). Wine's GetGuiResources answers 0;
// then they are counted in Wine's own GDI handle table, which the process environment block
// points to (at 0xF8 on x64): 65,536 entries of 24 bytes, the type at byte 14, 0 when free.
// -1 when neither is there.
inline long gdiObjectCount() {
  DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (n) return long(n);
  using queryFn = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<queryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION pbi{};
  if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &pbi, sizeof pbi, nullptr) != 0) return -1;
  const auto* peb = reinterpret_cast<const uint8_t*>(pbi.PebBaseAddress);
  const uint8_t* table = *reinterpret_cast<const uint8_t* const*>(peb + 0xF8);
  if (!table) return -1;
  long count = 0;
  for (size_t i = 0; i < 0x10000; i++) count += table[i * 24 + 14] != 0;
  return count;
}

// GDI objects made (and perhaps freed again) while fn runs. Wine's handle table counts the uses
// of each entry in byte 13 (a freed entry is handed out again first), so the wrapped differences
// of that byte over the table add up to the objects made, exact while no entry is reused 256
// times within fn. -1 outside Wine.
template <class Fn>
long gdiObjectsMadeBy(Fn&& fn) {
  using queryFn = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  HMODULE nt = GetModuleHandleW(L"ntdll.dll");
  auto query = reinterpret_cast<queryFn>(reinterpret_cast<void*>(GetProcAddress(nt, "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION pbi{};
  if (!GetProcAddress(nt, "wine_get_version") || !query ||
      query(GetCurrentProcess(), ProcessBasicInformation, &pbi, sizeof pbi, nullptr) != 0)
    return -1;
  const auto* peb = reinterpret_cast<const uint8_t*>(pbi.PebBaseAddress);
  const uint8_t* table = *reinterpret_cast<const uint8_t* const*>(peb + 0xF8);
  if (!table) return -1;
  static uint8_t before[0x10000];
  for (size_t i = 0; i < 0x10000; i++) before[i] = table[i * 24 + 13];
  fn();
  long made = 0;
  for (size_t i = 0; i < 0x10000; i++) made += uint8_t(table[i * 24 + 13] - before[i]);
  return made;
}

}  // namespace testsupport
