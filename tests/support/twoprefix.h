// Two programs in two Wine prefixes: the test executable started again in the second prefix (a
// Unix process, started through /bin/sh) drives the second program, and the two drivers talk
// through flag files in a folder of the build that both see.
#pragma once
#include <windows.h>

#include <filesystem>
#include <string>

#include "base/wide.h"
#include "support/support.h"
#include "win/start.h"

namespace testsupport {

// An environment variable of this process ("" when unset or longer than 2,047 characters).
inline std::string envOf(const char* name) {
  wchar_t buf[2048];
  DWORD n = GetEnvironmentVariableW(u16(name).c_str(), buf, 2048);
  return n > 0 && n < 2048 ? u8(std::wstring(buf, n)) : "";
}

// A Linux shell command started from Wine (Wine runs Unix programs as they are). A test
// executable it starts runs whole, whichever shard of the tests this process is.
inline bool startUnix(const std::string& command, PROCESS_INFORMATION& pi) {
  std::wstring cmd = L"/bin/sh -c \"unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX; " + u16(command) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  return startProcess([&] {
    return CreateProcessW(L"Z:\\bin\\sh", cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  });
}

// The second program's prefix: beside this process's own, so test entries that run side by side
// each have theirs; booted (copied) once and reused by every two-program test of the entry.
inline std::string secondPrefix() {
  std::string own = envOf("WINEPREFIX");
  return (own.empty() ? std::string(ORVISK_BUILD_UNIX) + "/wineprefix" : own) + "-team";
}

// The drivers' folder build/<name>: Unix and Wine paths, and flags set and seen.
struct shareFolder {
  std::string unix;
  explicit shareFolder(const std::string& name) : unix(std::string(ORVISK_BUILD_UNIX) + "/" + name) {}
  std::string path(const std::string& file) const { return winPath(unix + "/" + file); }
  bool flagged(const std::string& file) const { return std::filesystem::exists(std::filesystem::u8path(path(file))); }
  void flag(const std::string& file) const { writeFile(path(file), "1"); }

  // Empties the folder and ends every process an earlier run left in the second prefix: a driver
  // whose test failed waits for minutes and holds the program's one-instance lock there, which
  // would stop this run's second program. True once both are done.
  bool reset(const std::string& prefixUnix) const {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::u8path(path("")), ec);
    std::filesystem::create_directories(std::filesystem::u8path(path("")), ec);
    PROCESS_INFORMATION pi{};
    if (!startUnix("WINEPREFIX=" + prefixUnix + " wineserver -k >/dev/null 2>&1; touch " + unix + "/cleared", pi))
      return false;
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return waitFor([&] { return flagged("cleared"); }, std::chrono::seconds(60));
  }
};

}  // namespace testsupport
