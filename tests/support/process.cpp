#include "support/process.h"

#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "win/start.h"
#include "win/win32.h"

namespace testsupport {

std::string readProc(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  std::string out;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
  CloseHandle(h);
  return out;
}

int freePort() {
  WSADATA wd;
  WSAStartup(MAKEWORD(2, 2), &wd);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  int port = 0;
  if (bind(s, (sockaddr*)&a, sizeof a) == 0) {
    int len = sizeof a;
    getsockname(s, (sockaddr*)&a, &len);
    port = ntohs(a.sin_port);
  }
  closesocket(s);
  return port;
}

namespace {
// When the process was made; 0 when it is gone or cannot be asked.
uint64_t createdAt(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!h) return 0;
  FILETIME created{}, exited{}, kernel{}, user{};
  bool ok = GetProcessTimes(h, &created, &exited, &kernel, &user);
  CloseHandle(h);
  return ok ? (uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime : 0;
}
}  // namespace

std::vector<DWORD> childPids(DWORD pid) {
  std::vector<DWORD> out;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return out;
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
    if (pe.th32ParentProcessID == pid && pe.th32ProcessID != pid) out.push_back(pe.th32ProcessID);
  CloseHandle(snap);
  // Process ids are handed out again: a process made before pid's own is no child of it, but of an
  // earlier process that had the same id (under Wine, often a service an earlier program started).
  uint64_t parentMade = createdAt(pid);
  std::erase_if(out, [&](DWORD c) { return createdAt(c) < parentMade; });
  return out;
}

namespace {
struct enumCtx {
  DWORD pid;
  std::wstring cls;
  std::vector<HWND> out;
};
BOOL CALLBACK enumTop(HWND w, LPARAM lp) {
  auto* c = (enumCtx*)lp;
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid != c->pid) return TRUE;
  wchar_t cls[256];
  GetClassNameW(w, cls, 256);
  if (c->cls.empty() || c->cls == cls) c->out.push_back(w);
  return TRUE;
}
BOOL CALLBACK enumStatic(HWND w, LPARAM lp) {
  wchar_t cls[64];
  GetClassNameW(w, cls, 64);
  if (_wcsicmp(cls, L"Static") == 0) {
    wchar_t text[2048];
    int n = GetWindowTextW(w, text, 2048);
    auto* s = (std::string*)lp;
    if (n > 0) {
      if (!s->empty()) *s += "\n";
      *s += u8(std::wstring(text, n));
    }
  }
  return TRUE;
}

std::wstring quote(const std::wstring& a) {
  if (!a.empty() && a.find_first_of(L" \t\"") == std::wstring::npos) return a;
  std::wstring o = L"\"";
  for (wchar_t c : a) {
    if (c == L'"') o += L'\\';
    o += c;
  }
  return o + L"\"";
}

// The current environment with the overrides replaced (names compared without case).
std::wstring envBlock(const std::map<std::string, std::string>& over) {
  std::vector<std::wstring> vars;
  if (LPWCH env = GetEnvironmentStringsW()) {
    for (LPWCH p = env; *p; p += wcslen(p) + 1) {
      std::wstring v(p);
      auto eq = v.find(L'=', 1);
      std::wstring name = v.substr(0, eq);
      bool replaced = false;
      for (auto& [k, _] : over)
        if (_wcsicmp(name.c_str(), u16(k).c_str()) == 0) replaced = true;
      if (!replaced) vars.push_back(v);
    }
    FreeEnvironmentStringsW(env);
  }
  for (auto& [k, v] : over)
    if (!v.empty()) vars.push_back(u16(k) + L"=" + u16(v));  // empty: removed
  std::sort(vars.begin(), vars.end(), [](const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  });
  std::wstring block;
  for (auto& v : vars) block += v + L'\0';
  block += L'\0';
  return block;
}
}  // namespace

std::vector<HWND> windowsOf(DWORD pid, const std::string& cls) {
  enumCtx c{pid, u16(cls), {}};
  EnumWindows(enumTop, (LPARAM)&c);
  return c.out;
}

HWND visibleWindowOf(DWORD pid, const std::string& cls) {
  for (HWND h : windowsOf(pid, cls))
    if (IsWindowVisible(h)) return h;
  return nullptr;
}

std::string dialogText(HWND dlg) {
  std::string s;
  EnumChildWindows(dlg, enumStatic, (LPARAM)&s);
  return s;
}

OrviskProcess::OrviskProcess() {
  port = freePort();
  std::filesystem::create_directories(std::filesystem::u8path(configDir()));
  std::filesystem::create_directories(std::filesystem::u8path(claudeDir()));
  // hooksAsked: no first-start question box in tests that do not ask for it.
  writeFile(configDir() + "\\config.json",
            "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(port) + "\n}\n");
  // The steady clock starts as on a machine up for five minutes: nothing may wait for "never" to
  // lie half an hour back.
  env = {{"APPDATA", appData()},
         {"USERPROFILE", home.path},
         {"CLAUDE_CONFIG_DIR", claudeDir()},
         {"ORVISK_TEST", "1"},
         {"ORVISK_STEADY_FROM", "300"}};
}

OrviskProcess::~OrviskProcess() {
  kill();
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
}

bool OrviskProcess::start(const std::vector<std::string>& args, const OrviskProcess* other) {
  std::wstring exe = u16(this->exe.empty() ? exePath() : this->exe);
  std::wstring cmd = quote(exe);
  for (auto& a : args) cmd += L" " + quote(u16(a));
  // Outside services the test did not point at a fake go to a closed loopback port, never to the internet.
  auto vars = other ? other->env : env;
  for (const char* name : {"ORVISK_WEB_SERVICE", "ORVISK_TEAM_SERVER", "ORVISK_GITHUB_API", "ORVISK_CLAUDE_WEB",
                           "ORVISK_ANTHROPIC_API", "ORVISK_OAUTH_TOKEN_PRIMARY", "ORVISK_OAUTH_TOKEN_FALLBACK"})
    if (!vars.count(name) && GetEnvironmentVariableA(name, nullptr, 0) == 0) vars[name] = "http://127.0.0.1:9";
  std::wstring block = envBlock(vars);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (startProcess([&] {
        return CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                              block.data(), nullptr, &si, &pi);
      }))
    return true;
  // The caller's assertion only sees false: say why here, where the error is still known.
  DWORD e = GetLastError();
  char text[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, e, 0, text, sizeof text, nullptr);
  std::fprintf(stderr, "CreateProcess failed with error %lu: %s\n", (unsigned long)e, text);
  return false;
}

DWORD OrviskProcess::childPid() const {
  auto kids = childPids(pi.dwProcessId);
  return kids.empty() ? 0 : kids.front();
}

HWND OrviskProcess::waitMsgWindow(std::chrono::milliseconds bound) {
  HWND found = nullptr;
  waitFor(
      [&] {
        DWORD c = childPid();
        if (!c) return false;
        auto w = windowsOf(c, "OrviskMsg");
        if (w.empty()) return false;
        found = w.front();
        return true;
      },
      bound);
  return found;
}

HWND OrviskProcess::waitPanel(std::chrono::milliseconds bound) {
  HWND panel = nullptr;
  waitFor([&] { return (panel = visibleWindowOf(childPid(), "OrviskWnd")) != nullptr; }, bound);
  return panel;
}

std::optional<DWORD> OrviskProcess::waitExit(std::chrono::milliseconds bound) {
  if (!pi.hProcess) return std::nullopt;
  if (WaitForSingleObject(pi.hProcess, (DWORD)bound.count()) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  return code;
}

bool OrviskProcess::quit() {
  HWND w = waitMsgWindow(std::chrono::seconds(5));
  return w && PostMessageW(w, WM_QUIT, 0, 0);
}

void OrviskProcess::kill() {
  if (!pi.hProcess || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) return;
  // The supervisor first, so it cannot restart the child it is about to lose.
  auto kids = childPids(pi.dwProcessId);
  TerminateProcess(pi.hProcess, 1);
  WaitForSingleObject(pi.hProcess, 10000);
  for (DWORD c : kids) {
    if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, c)) {
      TerminateProcess(h, 1);
      WaitForSingleObject(h, 10000);
      CloseHandle(h);
    }
  }
}

}  // namespace testsupport
