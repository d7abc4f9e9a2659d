#include "app/main.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "base/clock.h"
#include "base/config.h"
#include "base/files.h"
#include "base/wide.h"
#include "win/guard.h"
#include "app/figurewire.h"
#include "app/wiring.h"
#include "app/msgwin.h"
#include "app/news.h"
#include "app/menuwire.h"
#include "app/playwire.h"
#include "app/tickwire.h"
#include "win/secrets.h"
#include "overlay/netwatch.h"
#include "win/sound.h"
#include "win/tables.h"
#include "app/tray.h"
#include "win/win32.h"
#include "bridge/install.h"
#include "bridge/chats.h"
#include "bridge/cloud.h"
#include "bridge/discover.h"
#include "bridge/persist.h"
#include "bridge/server.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "bridge/usage.h"
#include "game/celebrate.h"
#include "play/play.h"
#include "game/secrets.h"
#include "hub/hub.h"
#include "hub/wire.h"
#include "mascot/events.h"
#include "mascot/fxwin.h"
#include "mascot/ladder.h"
#include "mascot/speech.h"
#include "mascot/breeds.h"
#include "mascot/walker.h"
#include "media/mediaosd.h"
#include "media/mediawin.h"
#include "media/music.h"
#include "overlay/grabkey.h"
#include "overlay/menu.h"
#include "overlay/shield.h"
#include "kit/paint.h"
#include "overlay/ui.h"
#include "pet/ball.h"
#include "pet/interact.h"
#include "pet/lucky.h"
#include "pet/petbubble.h"
#include "pet/ufofly.h"
#include "pet/wire.h"
#include "settings/settings.h"
#include "team/courier.h"
#include "team/prank.h"
#include "team/team.h"
#include "team/teamwin.h"
#include "web/account.h"
#include "web/mobile.h"
#include "web/news.h"
#include "web/sitebridge.h"
#include "web/sitepoll.h"
#include "web/sitevisit.h"
#include "web/update.h"
#include "base/version.h"

bool crashed = false;

namespace {

const char* kCaption = "Brelvo Desktop Overlay";

bool hasArg(const std::vector<std::string>& args, const char* a) {
  return std::find(args.begin(), args.end(), a) != args.end();
}

std::string absoluteExePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), (DWORD)buf.size());
    if (n == 0) return "";
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  std::error_code ec;
  auto p = std::filesystem::absolute(std::filesystem::path(buf), ec);
  return u8(ec ? buf : p.wstring());
}

int installMode(bool quiet) {
  Config c = getCfg();  // the live record stays as loaded
  if (auto err = installHooks(c)) {
    logf("Hooks installieren fehlgeschlagen: %s", err->message().c_str());
    if (!quiet) messageBox(err->message(), kCaption, MB_ICONERROR);
    return 1;
  }
  c.hooksAsked = true;
  saveConfig(c);
  if (!quiet) messageBox("Hooks wurden in\n" + claudeSettingsPath() + "\neingetragen.", kCaption, MB_ICONINFORMATION);
  return 0;
}

int uninstallMode(bool quiet) {
  if (auto err = uninstallHooks()) {
    logf("Hooks entfernen fehlgeschlagen: %s", err->message().c_str());
    if (!quiet) messageBox(err->message(), kCaption, MB_ICONERROR);
    return 1;
  }
  setAutostart(false, exePath);
  if (!quiet) messageBox("Hooks und Autostart wurden entfernt.", kCaption, MB_ICONINFORMATION);
  return 0;
}

// Says in the log when the configuration folder is not where it should be or cannot be written.
void checkConfigDir() {
  wchar_t buf[8];
  if (GetEnvironmentVariableW(L"APPDATA", buf, 8) == 0)
    logf("APPDATA ist nicht gesetzt – Konfigurationsordner: %s", configDir().c_str());
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(u16(configDir())), ec);
  std::wstring probe = u16(configDir()) + L"\\.write-test";
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // The log lives in the same folder: say it where a user can still find it.
    std::string msg = "Konfigurationsordner nicht beschreibbar: " + configDir() + " (Fehler " +
                      std::to_string(GetLastError()) + ")";
    logf("%s", msg.c_str());
    OutputDebugStringW(u16(msg).c_str());
  } else {
    CloseHandle(h);
  }
}

void setDpiAwareness() {
  using setCtx = BOOL(WINAPI*)(HANDLE);
  HMODULE u = GetModuleHandleW(L"user32.dll");
  auto fn = u ? (setCtx)(void*)GetProcAddress(u, "SetProcessDpiAwarenessContext") : nullptr;
  if (fn && fn((HANDLE)(intptr_t)-4)) return;
  SetProcessDPIAware();
}

// The screen's scale from its DPI (96 is 1.0), after asking Windows not to scale the program.
void readScreenScale() {
  setDpiAwareness();
  if (HDC dc = GetDC(nullptr)) {
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    if (dpi != 0) dpiScale = dpi / 96.0;
  }
}

void registerClasses() {
  registerClass("OrviskWnd", ovWndProc);
  registerClass("OrviskMsg", msgWndProc);
  registerClass("OrviskPrank", prankWndProc);
}

// The hidden message window and the panel; the other windows come once the hook server runs.
void createMainWindows() {
  msgHwnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"OrviskMsg", L"Brelvo Desktop Overlay", WS_POPUP, 0, 0, 0, 0,
                            nullptr, nullptr, hInstance, nullptr);
  if (!msgHwnd) logf("Nachrichtenfenster konnte nicht erstellt werden: Fehler %lu", GetLastError());
  overlayHwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_LAYERED |
                                    WS_EX_NOACTIVATE,
                                L"OrviskWnd", L"Brelvo Desktop Overlay", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                hInstance, nullptr);
  if (overlayHwnd) DragAcceptFiles(overlayHwnd, TRUE);
}

// On the first start, asks once whether to enter the hooks into Claude Code. An unreadable
// config.json is no first start: its answer is in the file that could not be read.
void askFirstStart() {
  panelState.hooksOK = hooksInstalled(getCfg());
  if (panelState.hooksOK || getCfg().hooksAsked || configUnreadable()) return;
  updateCfg([](Config* c) { c->hooksAsked = true; });  // asked at most once
  if (messageBox("Brelvo Desktop Overlay muss sich einmalig in Claude Code eintragen (Hooks in\n" +
                     claudeSettingsPath() + ").\n\nJetzt einrichten?",
                 kCaption, MB_YESNO | MB_ICONINFORMATION) == IDYES)
    doInstall();
}

void shutdown() {
  teamStopLoops();
  removeTray();
  setWinOSDHidden(false);
  stopMediaHelper();
  if (panelState.shieldUp) {
    menuState.open = false;
    panelState.mouseMode = false;
    releaseMouse();
  }
  removeSecretHook();
  keepQueuedRewards();
  saveConfig(getCfg());
  for (auto& p : sessionState.snapshot().pending) sessionState.respond(p, std::nullopt, "");
  stopServer();  // waits until those empty replies are written
  // What the hook threads changed last is handed to the saver thread; it reaches the file here.
  flushConfigSaves();
  saveConfig(getCfg());
  saveSessionsAtExit();
}

int child(const std::vector<std::string>& args) {
  checkConfigDir();
  crashed = hasArg(args, "--crashed");
  auto update = afterUpdateStartup(args);

  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\OrviskSingleInstance");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    messageBox("Brelvo Desktop Overlay läuft bereits (siehe Tray-Icon unten rechts).", kCaption,
               MB_ICONINFORMATION);
    return 0;
  }
  (void)mutex;  // held for the life of the process

  readScreenScale();
  saveConfig(getCfg());
  hInstance = GetModuleHandleW(nullptr);
  registerClasses();
  wireHooks();
  createMainWindows();

  sessionState.onChange = [] {
    if (msgHwnd) PostMessageW(msgHwnd, wmRefresh, 0, 0);
  };
  sessionState.onCue = onCue;
  wireSessionNews(sessionState);
  trayServices() = realTrayEnv();
  setRefreshHook(refreshTrayIcon);
  setCfgAppliedHook([] { onGUI(refresh); });  // the drained queue repaints the settings window too
  migrateAutostart(exePath);
  migrateTeam();
  loadSessions();

  goSafe("sessions", sessionSaveLoop);
  goSafe("discover", startupDiscovery);
  showPlayReports();
  goSafe("play", playSyncLoop);
  goSafe("sitepoll", sitePollLoop);
  goSafe("account", accountLoop);
  goSafe("site", siteWatchLoop);
  goSafe("bridge", siteBridge);

  if (!startHookServer(crashed)) return crashed ? kExitPortTaken : 0;

  makeFonts();
  setSoundPlayer(audioOutput());
  createWalker();
  createLadder();
  createBubble();
  createVisitWindow();
  createFXWindow();
  createPrankWindow();
  createMediaWindow();
  createBallWindow();
  createUFOWindow();
  createLuckyWindow();
  createShield();

  if (autostartEnabled()) setAutostart(true, exePath);
  trayIcon = makeIcon();
  refreshTrayIcon();
  taskbarCreatedMsg = RegisterWindowMessageW(L"TaskbarCreated");
  addTray();
  registerMainHotkey();
  if (hotkeyState.taken)
    messageBox("Der Hotkey „" + getCfg().hotkey +
                   "“ ist von einem anderen Programm belegt.\nÄndere ihn über das Tray-Icon › „Hotkey ändern…“.",
               kCaption, MB_ICONWARNING);
  askFirstStart();

  startToast(update.first, update.second, crashed);
  celebrateKeptRewards();

  goSafe("cloud", cloudPollLoop);
  goSafe("chats", chatPollLoop);
  goSafe("pets", petsLoop);
  goSafe("net", netLoop);
  syncMediaOverlay();
  goSafe("usage", usageLoop);
  // What an interrupted download of the last run left behind goes before anything new arrives.
  goSafe("partial", removePartialDownloads);
  goSafe("teampush", teamPushLoop);
  goSafe("team", teamLoop);
  musicLoop();   // starts "music" and the beat
  volumeLoop();  // starts "volume"
  goSafe("mobile", mobileLoop);

  if (msgHwnd) SetTimer(msgHwnd, tickTimer, 250, nullptr);
  refresh();

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (settingsHwnd && IsDialogMessageW(settingsHwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  tellSupervisorEnded();  // a quit was asked for: a fault while shutting down brings nothing back
  shutdown();
  return 0;
}

}  // namespace

bool startHookServer(bool afterCrash, const std::function<void(std::chrono::milliseconds)>& wait) {
  Config c = getCfg();
  auto patience = afterCrash ? std::chrono::seconds(60) : std::chrono::seconds(0);
  auto err = startServerPatiently((int)c.port, getCfg, patience, wait);
  if (!err) return true;
  if (afterCrash) {
    logf("Hook-Server: Port %lld blieb belegt: %s", (long long)c.port, err->message().c_str());
  } else {
    messageBox("Port " + std::to_string(c.port) + " ist belegt – läuft das Overlay schon?\n\n" + err->message(),
               kCaption, MB_ICONERROR);
  }
  return false;
}

std::vector<std::string> commandArgs() {
  std::vector<std::string> out;
  int n = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!argv) return out;
  for (int i = 1; i < n; i++) out.push_back(u8(argv[i]));
  LocalFree(argv);
  return out;
}

// Tests start the steady clock ORVISK_STEADY_FROM seconds after "boot": the program must behave
// the same on a machine started a moment ago.
static void steadyFromTest() {
  if (!testSwitchOn()) return;
  std::string from = envVar(L"ORVISK_STEADY_FROM");
  if (from.empty()) return;
  auto offset = std::chrono::seconds(std::atoll(from.c_str()));
  auto base = std::chrono::steady_clock::now();
  setSteadyClock([offset, base] { return steadyTime{} + offset + (std::chrono::steady_clock::now() - base); });
}

// Tests read the addresses the program opens from the file ORVISK_OPENED_URLS, one a line, and no
// browser starts.
static void openedURLsForTest() {
  if (!testSwitchOn()) return;
  std::string path = envVar(L"ORVISK_OPENED_URLS");
  if (path.empty()) return;
  setOpenURLHook([path](const std::string& url) {
    static std::mutex mu;
    std::lock_guard lk(mu);
    replaceFileOK(path, readWholeFile(path).value_or("") + url + "\n");
  });
}

int orviskMain(const std::vector<std::string>& args) {
  installFaultHandlers();
  steadyFromTest();
  openedURLsForTest();
  initTables();
  initEvents();
  exePath = absoluteExePath();
  reloadCfg();

  if (!args.empty() && (args[0] == "/install" || args[0] == "--install")) return installMode(hasArg(args, "--quiet"));
  if (!args.empty() && (args[0] == "/uninstall" || args[0] == "--uninstall"))
    return uninstallMode(hasArg(args, "--quiet"));

  if (!hasArg(args, "--child")) {
    supervise(args);
    return 0;
  }
  int code = 0;
  guard("main", true, [&] { code = child(args); });
  if (code == 0) tellSupervisorEnded();
  // The tasks are never stopped, so returning from main would run the static destructors under
  // their feet. What has to last is on disk by now (the log is written line by line): just end.
  TerminateProcess(GetCurrentProcess(), (UINT)code);
  return code;
}
