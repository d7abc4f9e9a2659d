// The update test's stand-in for the installer: the program downloads it as a release and starts it
// with "/S /UPDATE". It appends its arguments as one line to the file named by ORVISK_STUB_LOG, then
// starts the program that started it again, as the real installer does after replacing it, with
// "--updated" ORVISK_STUB_NEW, "--from" ORVISK_STUB_FROM and "--wait-pid" of that program, and
// appends "started <pid>" with the new process's id. ORVISK_STUB_EXE names the program to start.
#include <windows.h>
#include <tlhelp32.h>

#include <string>

#include "win/start.h"

namespace {

std::wstring env(const wchar_t* name) {
  wchar_t buf[4096];
  DWORD n = GetEnvironmentVariableW(name, buf, 4096);
  return n == 0 || n >= 4096 ? std::wstring() : std::wstring(buf, n);
}

void append(const std::wstring& path, const std::wstring& line) {
  HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  std::wstring l = line + L"\n";
  int len = WideCharToMultiByte(CP_UTF8, 0, l.data(), int(l.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(size_t(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, l.data(), int(l.size()), bytes.data(), len, nullptr, nullptr);
  DWORD put = 0;
  WriteFile(f, bytes.data(), DWORD(bytes.size()), &put, nullptr);
  CloseHandle(f);
}

DWORD parentPid() {
  DWORD self = GetCurrentProcessId(), parent = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e))
    if (e.th32ProcessID == self) parent = e.th32ParentProcessID;
  CloseHandle(snap);
  return parent;
}

std::wstring imageOf(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!h) return L"";
  wchar_t buf[MAX_PATH * 2];
  DWORD n = MAX_PATH * 2;
  std::wstring out = QueryFullProcessImageNameW(h, 0, buf, &n) ? std::wstring(buf, n) : L"";
  CloseHandle(h);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring log = env(L"ORVISK_STUB_LOG");
  std::wstring args;
  for (int i = 1; i < argc; i++) args += (i > 1 ? L" " : L"") + std::wstring(argv[i]);
  if (!log.empty()) append(log, args);
  DWORD parent = parentPid();
  // The program's path from the test, else from the parent (which may be gone by now).
  std::wstring exe = env(L"ORVISK_STUB_EXE");
  if (exe.empty()) exe = imageOf(parent);
  if (exe.empty()) {
    if (!log.empty()) append(log, L"no parent");
    return 1;
  }
  std::wstring cmd = L"\"" + exe + L"\" --updated " + env(L"ORVISK_STUB_NEW") + L" --from " +
                     env(L"ORVISK_STUB_FROM") + L" --wait-pid " + std::to_wstring(parent);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!startProcess([&] {
        return CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
      })) {
    if (!log.empty()) append(log, L"start failed " + std::to_wstring(GetLastError()));
    return 1;
  }
  if (!log.empty()) append(log, L"started " + std::to_wstring(pi.dwProcessId));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
