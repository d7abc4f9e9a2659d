// Starting a process: kept apart from the program's helpers so that the test programs standing in
// for outside ones start theirs the same way.
#pragma once
#include <windows.h>

#include <functional>

// Runs start (a CreateProcessW call) and tries it twice more, 100 ms apart, while it fails with
// ERROR_INTERNAL_ERROR: a new process that dies in its start-up before any of its own code runs
// (seen on loaded machines) starts a moment later. Any other error, such as a missing or
// unrunnable file, is final at once. The last error stays the last attempt's.
inline bool startProcess(const std::function<BOOL()>& start,
                         const std::function<void(DWORD ms)>& pause = [](DWORD ms) { Sleep(ms); }) {
  for (int attempt = 1;; attempt++) {
    if (start()) return true;
    if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3) return false;
    pause(100);
  }
}
