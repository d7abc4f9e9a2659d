/*
 * Shared test helpers that turn Linux paths into Wine paths, make temp folders and remove them
 * again, point APPDATA at a temp folder, read and write whole files, poll a condition within a
 * time bound, count this process's threads and build local times. TempAppData is a TempDir, so its
 * folder already exists when its constructor changes APPDATA. It is also deleted after the
 * destructor puts the old value back.
 */
#include "support/support.h"

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testsupport {

std::string winPath(const std::string& unixPath) {
  std::string s = "Z:" + unixPath;
  for (auto& c : s)
    if (c == '/') c = '\\';
  return s;
}

std::string exePath() { return winPath(ORVISK_EXE_UNIX); }
// An empty rel gives the root itself, with no trailing separator.
std::string sourcePath(const std::string& rel) { return winPath(std::string(ORVISK_SOURCE_UNIX) + (rel.empty() ? "" : "/" + rel)); }
std::string buildPath(const std::string& rel) { return winPath(std::string(ORVISK_BUILD_UNIX) + (rel.empty() ? "" : "/" + rel)); }

TempDir::TempDir() {
  static std::atomic<int> seq{0};
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::filesystem::path base(tmp);
  // The process id and a process-wide counter keep names apart between parallel test executables
  // and between TempDirs of one process. A name that already exists makes create_directory fail,
  // and the next number is tried. After 10,000 failures the constructor throws.
  for (int attempt = 0; attempt < 10000; attempt++) {
    auto p = base / ("orvisk-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(seq++));
    std::error_code ec;
    if (std::filesystem::create_directory(p, ec)) {
      path = p.string();
      return;
    }
  }
  throw std::runtime_error("no temp folder under " + base.string());
}

namespace {

// Deletes what it can; true once the folder is gone.
bool removeTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring p = dir + L"\\" + name;
      bool folder = fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
      // Reparse points are removed as links and not entered, so nothing outside the tree is
      // deleted through them.
      if (folder && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        removeTree(p);
      } else if (folder) {
        RemoveDirectoryW(p.c_str());
      } else {
        // A read-only attribute would make DeleteFileW fail.
        SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(p.c_str());
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  if (RemoveDirectoryW(dir.c_str())) return true;
  DWORD e = GetLastError();
  // A folder that is already gone counts as removed. Any other error means another attempt.
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
}

}  // namespace

// A background task of the program may still be writing into the folder: a file it holds open goes
// a moment later, so retry for a bounded while (remove_all can spin forever on such a file).
TempDir::~TempDir() {
  std::wstring w = std::filesystem::path(path).wstring();
  // At most 50 attempts 20 ms apart, about one second. After that the folder is left behind
  // without an error.
  for (int attempt = 0; attempt < 50 && !removeTree(w); attempt++) Sleep(20);
}

std::string TempDir::file(const std::string& name) const { return path + "\\" + name; }

TempAppData::TempAppData(bool withConfigFolder) {
  std::vector<wchar_t> buf(32768);
  DWORD n = GetEnvironmentVariableW(L"APPDATA", buf.data(), (DWORD)buf.size());
  // A result of 0 means unset or empty. A value too long for the buffer is treated as absent too.
  had_ = n > 0 && n < buf.size();
  if (had_) old_.assign(buf.data(), n);
  SetEnvironmentVariableW(L"APPDATA", std::filesystem::u8path(path).wstring().c_str());
  if (withConfigFolder) CreateDirectoryW(std::filesystem::u8path(path + "\\Orvisk").wstring().c_str(), nullptr);
}

TempAppData::~TempAppData() { SetEnvironmentVariableW(L"APPDATA", had_ ? old_.c_str() : nullptr); }

std::string readFile(const std::string& path) {
  std::ifstream f(std::filesystem::u8path(path), std::ios::binary);
  if (!f) return "";
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool writeFile(const std::string& path, const std::string& data) {
  std::ofstream f(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f << data;
  return bool(f);
}

bool waitFor(const std::function<bool()>& cond, std::chrono::milliseconds bound) {
  auto end = std::chrono::steady_clock::now() + bound;
  for (;;) {
    if (cond()) return true;
    // After the deadline cond is checked once more, so a condition that turns true right at the
    // bound still counts. With a zero bound, cond runs up to twice.
    if (std::chrono::steady_clock::now() >= end) return cond();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int threadCount() {
  int n = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 te{sizeof te};
  if (Thread32First(snap, &te))
    do
      if (te.th32OwnerProcessID == GetCurrentProcessId()) n++;
    while (Thread32Next(snap, &te));
  CloseHandle(snap);
  return n;
}

std::tm localAt(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // With -1, mktime decides daylight saving itself. It also normalises the fields and fills
  // tm_wday and tm_yday, so month 13 of 2026 becomes January 2027.
  t.tm_isdst = -1;
  std::mktime(&t);
  return t;
}

std::chrono::system_clock::time_point wallAt(int year, int month, int day, int hour, int minute, int second) {
  std::tm t = localAt(year, month, day, hour, minute, second);
  // mktime on the normalised copy gives the time_t for the same local moment.
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

}  // namespace testsupport
