// One discovery round over 500 transcripts (20 MB in all), after the first round has seen them:
// only file times, sizes and appended bytes should be read.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "base/config.h"
#include "win/win32.h"
#include "bridge/discover.h"
#include "bridge/state.h"
#include "support/support.h"

using Clock = std::chrono::steady_clock;

static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

static void append(const std::string& path, const std::string& data) {
  // OPEN_ALWAYS with FILE_APPEND_DATA creates a missing file and writes only at its end; the share
  // flags leave the file open to other readers and writers meanwhile.
  HANDLE h = CreateFileW(u16(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD put = 0;
  WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr);
  CloseHandle(h);
}

int main() {
  testsupport::TempDir tmp;
  SetEnvironmentVariableW(L"CLAUDE_CONFIG_DIR", u16(tmp.file("claude")).c_str());
  SetEnvironmentVariableW(L"APPDATA", u16(tmp.file("appdata")).c_str());
  std::filesystem::create_directories(std::filesystem::u8path(tmp.file("appdata") + "\\Orvisk"));

  // 500 files of about 40,000 bytes each make the 20 MB in all.
  const int files = 500, perFile = 40 * 1000;  // 20 MB
  std::string user = R"({"type":"user","cwd":"D:\\Projects\\shop","message":{"role":"user","content":"weiter"}})" "\n";
  std::string body;
  // Pairs are added until the body is within 300 bytes of 40,000, which leaves room for the first
  // and last lines, so each file ends near its size.
  while (body.size() < (size_t)perFile - 300) {
    body += R"({"type":"assistant","message":{"role":"assistant","stop_reason":"tool_use","content":[{"type":"text","text":"Ich sehe mir die Datei an und ändere die Funktion."}]}})" "\n";
    body += R"({"type":"user","message":{"role":"user","content":[{"type":"tool_result","content":"Command running in background with ID: b1abcd"}]}})" "\n";
  }
  std::vector<std::string> paths;
  uint64_t total = 0;
  for (int i = 0; i < files; i++) {
    // i % 25 spreads the files over 25 project folders, 20 in each.
    std::string dir = tmp.file("claude\\projects\\proj" + std::to_string(i % 25));
    std::filesystem::create_directories(std::filesystem::u8path(dir));
    char id[64];
    // The product wraps in unsigned 32-bit arithmetic and gives each file a different leading hex
    // group, while the zero-padded index keeps every name unique.
    snprintf(id, sizeof id, "%08x-0000-4000-8000-%012d", i * 2654435761u, i);
    std::string p = dir + "\\" + id + ".jsonl";
    // Odd files end on an assistant end_turn line and even ones on another user line, so the round
    // sees both endings.
    std::string content = user + body + (i % 2 ? R"({"type":"assistant","message":{"stop_reason":"end_turn"}})" "\n" : user);
    testsupport::writeFile(p, content);
    total += content.size();
    paths.push_back(p);
  }
  printf("transcripts: %d files, %.1f MB\n", files, total / 1e6);

  auto t0 = Clock::now();
  discoverRunning();
  auto first = Clock::now() - t0;
  size_t found;
  {
    std::lock_guard lk(sessionState.mu);
    found = sessionState.sessions.size();
  }
  printf("first round:  %8.1f ms (%zu sessions)\n", ms(first), found);
  // Let the title lookups of the first round finish before measuring.
  std::this_thread::sleep_for(std::chrono::seconds(3));

  // Each round first appends a user line to appendEach files, taken in turn: with 10, round 3
  // touches paths 30 to 39. The 20 times are sorted, so t[10] is the median.
  auto rounds = [&](const char* name, int n, int appendEach) {
    std::vector<double> t;
    for (int r = 0; r < n; r++) {
      for (int k = 0; k < appendEach; k++)
        append(paths[(r * appendEach + k) % files], user);
      auto a = Clock::now();
      discoverRunning();
      t.push_back(ms(Clock::now() - a));
    }
    std::sort(t.begin(), t.end());
    printf("%-40s min %7.2f ms  median %7.2f ms  max %7.2f ms  (target < 50 ms)\n", name, t.front(), t[t.size() / 2],
           t.back());
  };
  rounds("later rounds, nothing changed:", 20, 0);
  rounds("later rounds, 10 files appended:", 20, 10);
  // ExitProcess skips the normal shutdown, which can leave buffered output unwritten, so stdout is
  // flushed first.
  fflush(stdout);
  ExitProcess(0);  // title tasks may still hold the table
}
