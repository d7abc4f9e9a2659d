// The update side of the release service: the tester requests (POST "/api/release?action=join" or
// "leave") and blob storage's large installers, made on the fly. Mounted in FakeService with add().
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "fakes/fakeservice.h"

namespace fakes {

// Answers every tester request with the scripted reply.
class FakeTester {
 public:
  void setReply(FakeReply r);
  FakeModule module();

 private:
  std::shared_ptr<std::mutex> mu_ = std::make_shared<std::mutex>();
  std::shared_ptr<FakeReply> reply_ =
      std::make_shared<FakeReply>(FakeReply::json(200, R"({"ok":true,"channel":"beta","left":1})"));
};

// GET "/blob/<name>" answers a body of size bytes of fill, cut after cutAfter bytes when set.
class FakeBigBlobs {
 public:
  void put(const std::string& name, uint64_t size, char fill, uint64_t cutAfter = UINT64_MAX);
  FakeModule module();

 private:
  struct blob {
    uint64_t size;
    char fill;
    uint64_t cutAfter;
  };
  std::shared_ptr<std::mutex> mu_ = std::make_shared<std::mutex>();
  std::shared_ptr<std::map<std::string, blob>> blobs_ = std::make_shared<std::map<std::string, blob>>();
};

}  // namespace fakes
