// Starts the real orvisk.exe under Wine with its own temp folders, finds its windows, ends it.
#pragma once
#include <windows.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/support.h"

namespace testsupport {

// A free TCP port on 127.0.0.1 (bound once and released).
int freePort();

// A whole file read the plain way, "" when it cannot be opened: /proc files through Wine's Z: drive,
// whose size reads as 0 until they are read.
std::string readProc(const std::string& path);

// Process ids whose parent is pid.
std::vector<DWORD> childPids(DWORD pid);
// Top-level windows of a process with that class ("" = any class).
std::vector<HWND> windowsOf(DWORD pid, const std::string& cls);
// The first visible top-level window of a process with that class; nullptr when none.
HWND visibleWindowOf(DWORD pid, const std::string& cls);
// The texts of a dialog's static controls, joined by "\n" (reads a message box).
std::string dialogText(HWND dlg);

// One copy of the program. Its APPDATA, USERPROFILE and CLAUDE_CONFIG_DIR point into a temp
// folder, and config.json there holds a free "port".
struct OrviskProcess {
  TempDir home;
  int port = 0;
  PROCESS_INFORMATION pi{};  // the supervisor
  std::map<std::string, std::string> env;  // the overrides given to the child ("" removes one)
  std::string exe;  // the program to start; "" for this build's orvisk.exe

  OrviskProcess();
  ~OrviskProcess();  // ends what is still running
  OrviskProcess(const OrviskProcess&) = delete;
  OrviskProcess& operator=(const OrviskProcess&) = delete;

  std::string appData() const { return home.path + "\\AppData"; }
  std::string configDir() const { return appData() + "\\Orvisk"; }
  std::string claudeDir() const { return home.path + "\\.claude"; }
  std::string log() const { return readFile(configDir() + "\\overlay.log"); }

  // Starts orvisk.exe with these arguments and the environment of `other` (for a second
  // instance in the same folders) or of this copy.
  bool start(const std::vector<std::string>& args = {}, const OrviskProcess* other = nullptr);
  DWORD pid() const { return pi.dwProcessId; }
  // The supervisor's child (0 while there is none).
  DWORD childPid() const;
  // Waits for the child's "OrviskMsg" window.
  HWND waitMsgWindow(std::chrono::milliseconds bound = std::chrono::seconds(60));
  // Waits for the child's visible "OrviskWnd" panel; nullptr when none shows within the bound.
  HWND waitPanel(std::chrono::milliseconds bound = std::chrono::seconds(60));
  // Waits for the supervisor to end; its exit code, or nullopt on time-out.
  std::optional<DWORD> waitExit(std::chrono::milliseconds bound = std::chrono::seconds(60));
  // Ends the child's message loop (WM_QUIT to its message window).
  bool quit();
  // Forcefully ends the supervisor and its children.
  void kill();
};

}  // namespace testsupport
