// The media tests' stand-in for PowerShell: started by the program with PowerShell's arguments
// ("-File" and the script's path), it plays the scenario file named by ORVISK_FAKE_MEDIA (one
// step per line) and prints what it is told on its standard output:
//   print <text>   the text as one line (flushed)
//   wait <path>    waits until that file exists (the test steps the helper along)
//   sleep <ms>
//   pid <path>     writes its process id there (the test checks that the program ends it)
//   script <path>  copies the script it was given there
//   forever        prints nothing more and never ends by itself
//   huge <bytes>   prints that many 'x' without a line end
// A missing scenario ends it at once.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string env(const wchar_t* name) {
  wchar_t buf[4096];
  DWORD n = GetEnvironmentVariableW(name, buf, 4096);
  if (n == 0 || n >= 4096) return {};
  int len = WideCharToMultiByte(CP_UTF8, 0, buf, int(n), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, buf, int(n), out.data(), len, nullptr, nullptr);
  return out;
}

std::wstring wide(const std::string& s) {
  int len = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring out(size_t(len), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), len);
  return out;
}

std::string readAll(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return {};
  std::string out;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(f);
  return out;
}

void writeAll(const std::wstring& path, const std::string& data) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  WriteFile(f, data.data(), DWORD(data.size()), &put, nullptr);
  CloseHandle(f);
}

void out(const std::string& s) {
  HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD put = 0;
  for (size_t at = 0; at < s.size(); at += put)
    if (!WriteFile(h, s.data() + at, DWORD(s.size() - at), &put, nullptr) || put == 0) ExitProcess(3);
  FlushFileBuffers(h);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring scriptPath;
  for (int i = 1; i + 1 < argc; i++)
    if (std::wstring(argv[i]) == L"-File") scriptPath = argv[i + 1];
  std::string scenario = env(L"ORVISK_FAKE_MEDIA");
  if (scenario.empty()) return 2;
  std::istringstream steps(readAll(wide(scenario)));
  std::string line;
  while (std::getline(steps, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t sp = line.find(' ');
    std::string cmd = line.substr(0, sp), arg = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (cmd == "print") {
      out(arg + "\r\n");
    } else if (cmd == "wait") {
      while (GetFileAttributesW(wide(arg).c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(20);
    } else if (cmd == "sleep") {
      Sleep(DWORD(std::stoul(arg)));
    } else if (cmd == "pid") {
      writeAll(wide(arg), std::to_string(GetCurrentProcessId()));
    } else if (cmd == "script") {
      writeAll(wide(arg), readAll(scriptPath));
    } else if (cmd == "forever") {
      for (;;) Sleep(1000);
    } else if (cmd == "huge") {
      out(std::string(std::stoul(arg), 'x'));
    }
  }
  return 0;
}
