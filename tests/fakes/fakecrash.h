// The maker's crash report endpoint "/api/crash" on a loopback server, collecting report bodies.
#pragma once
#include <string>
#include <vector>

#include "fakes/fakehttp.h"

namespace fakes {

class FakeCrashService {
 public:
  FakeCrashService();
  std::string base() const { return server.base(); }
  // Points the program's crash reports at this fake (environment of the test process).
  void install() const;
  // Bodies posted to "/api/crash", in order.
  std::vector<std::string> reports() const;
  // Every request, also to other paths.
  std::vector<FakeRequest> requests() const { return server.requests(); }
  int status = 200;  // answer to every report

  FakeServer server;
};

}  // namespace fakes
