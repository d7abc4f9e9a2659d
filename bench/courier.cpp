// The courier on loopback under Wine: a file through the upload (four workers, 4 MiB chunks) and
// the download into Downloads against the fake team server, timed, and the process's private
// memory (working set under Wine) above its start while it runs. The fake runs in this process: its request buffers (up
// to four chunks at once) count in the figure too.
#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "base/config.h"
#include "base/wide.h"
#include "fakes/faketeam.h"
#include "support/support.h"
#include "team/courier.h"
#include "team/team.h"

using namespace std::chrono;

namespace {

size_t privateBytes() {
  PROCESS_MEMORY_COUNTERS_EX m{};
  m.cb = sizeof m;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m);
  // Wine leaves PrivateUsage at 0; the working set is what it keeps current.
  return m.PrivateUsage ? m.PrivateUsage : m.WorkingSetSize;
}

std::string tryOnce(const std::string& dir, const std::string& name, size_t size, fakes::FakeTeamServer& fake) {
  std::string path = dir + "\\" + name;
  {
    HANDLE f = CreateFileW(u16(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string block(1 << 20, 'x');
    for (size_t done = 0; done < size; done += block.size()) {
      DWORD put = 0;
      WriteFile(f, block.data(), DWORD(std::min(block.size(), size - done)), &put, nullptr);
    }
    CloseHandle(f);
  }
  size_t base = privateBytes();
  std::atomic<size_t> peak{base};
  std::atomic<bool> done{false};
  std::thread sampler([&] {
    while (!done) {
      size_t now = privateBytes();
      if (now > peak) peak = now;
      std::this_thread::sleep_for(milliseconds(5));
    }
  });
  auto t0 = steady_clock::now();
  attachFile(path);
  testsupport::waitFor([] { return getAttach() && !getAttach()->uploading; }, minutes(10));
  auto t1 = steady_clock::now();
  auto a = takeAttachForThrow().first;
  if (!a || !a->err.empty()) {
    done = true;
    sampler.join();
    return "upload failed";
  }
  sendThrowWith(a, "L|m", "");
  testsupport::waitFor([&] { return fake.team.parcel(a->fileID).has_value(); }, seconds(30));
  addInbox(a->fileID, "Ana");
  testsupport::waitFor([] { return !inboxCopy().empty() && inboxCopy()[0].loaded; }, seconds(30));
  auto t2 = steady_clock::now();
  saveInbox(a->fileID);
  testsupport::waitFor([] { return inboxCopy().empty(); }, minutes(10));
  auto t3 = steady_clock::now();
  done = true;
  sampler.join();
  char buf[300];
  snprintf(buf, sizeof buf, "%-8s %7.1f MiB  upload %6.2f s  download %6.2f s  total %6.2f s  memory +%.1f MiB",
           name.c_str(), double(size) / 1048576, duration<double>(t1 - t0).count(), duration<double>(t3 - t2).count(),
           duration<double>(t1 - t0 + t3 - t2).count(), double(peak - base) / 1048576);
  return buf;
}

}  // namespace

int main() {
  testsupport::TempAppData appData{true};
  testsupport::TempDir home, files;
  fakes::FakeTeamServer fake;
  SetEnvironmentVariableW(L"USERPROFILE", u16(home.path).c_str());
  SetEnvironmentVariableW(L"ORVISK_BLOB_BASE", u16(fake.base()).c_str());
  Config c = defaultConfig();
  c.teamServer = fake.base() + "/";
  setCfg(c);
  if (teamCreate("Crew", "Ana")) {
    std::printf("no team on the fake\n");
    return 1;
  }
  courierServices().reveal = [](const std::string&) {};
  std::printf("%s\n", tryOnce(files.path, "a9.bin", 9u << 20, fake).c_str());
  std::printf("%s\n", tryOnce(files.path, "a100.bin", 100u << 20, fake).c_str());
  std::printf("(4 chunks are 16.0 MiB; the fake's buffers in this process count too)\n");
  fake.team.close();
  return 0;
}
