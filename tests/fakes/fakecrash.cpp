/*
 * Serves a loopback endpoint that answers each POST to "/api/crash" with the chosen status and
 * reads posted bodies back from the server's log.
 */
#include "fakes/fakecrash.h"

#include <windows.h>

namespace fakes {

FakeCrashService::FakeCrashService()
    : server([this](const FakeRequest& r) {
        if (r.method != "POST" || r.path != "/api/crash") return FakeReply::json(404, "{}");
        return FakeReply::json(status, "{\"ok\":true}");
      }) {}

void FakeCrashService::install() const {
  std::string url = base();
  std::wstring b(url.begin(), url.end());
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", b.c_str());
}

std::vector<std::string> FakeCrashService::reports() const {
  std::vector<std::string> out;
  for (const auto& r : server.requests())
    if (r.method == "POST" && r.path == "/api/crash") out.push_back(r.body);
  return out;
}

}  // namespace fakes
