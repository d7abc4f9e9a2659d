// Small Win32 helpers of the tests.
#pragma once
#include <windows.h>

namespace testsupport {

inline RECT rectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

// A window class with the default procedure under that name (registering it again fails harmlessly).
inline const wchar_t* plainWindowClass(const wchar_t* name) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = name;
  RegisterClassW(&wc);
  return name;
}

}  // namespace testsupport
