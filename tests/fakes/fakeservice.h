// The one fake of the outside services: a loopback server whose handler asks protocol modules in
// turn (the first that answers wins; 404 when none does), with fault switches that every module's
// replies go through. Release service, release list, GitHub's release list and blob storage are
// modules here; further protocols are added with add().
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fakes/fakehttp.h"

namespace fakes {

using FakeModule = std::function<std::optional<FakeReply>(const FakeRequest&)>;

// Faults applied to whatever a module answers.
struct FakeFaults {
  int delayMs = 0;         // answer this much later
  bool drop = false;       // never answer (the request hangs until the client gives up)
  bool wrongTypes = false; // every JSON value of the reply turned into another type
  size_t hugeBody = 0;     // when not 0, a JSON body of that many bytes instead
  int status = 0;          // when not 0 (e.g. 503), this status with the module's body
};

class FakeService {
 public:
  FakeService();
  std::string base() const { return server.base(); }
  // Points the program's maker service and GitHub's API at this fake (environment of this process).
  void install() const;
  void add(FakeModule m);
  void setFaults(const FakeFaults& f);
  std::vector<FakeRequest> requests() const { return server.requests(); }
  // Requests whose path is exactly path.
  std::vector<FakeRequest> requestsTo(const std::string& path) const;

 private:
  FakeReply handle(const FakeRequest& r);
  mutable std::mutex mu_;
  std::vector<FakeModule> modules_;
  FakeFaults faults_;

 public:
  FakeServer server;  // last: it calls handle() as soon as it runs
};

// The release service of the maker's web service: GET "/api/release?device=<id>" answers the
// release record, GET "/api/release?list=1&n=30" the release list.
class FakeReleases {
 public:
  void setRelease(const nlohmann::json& record);   // the reply to ?device=
  void setList(FakeReply r);                        // the reply to ?list=1
  FakeModule module();

 private:
  std::shared_ptr<std::mutex> mu_ = std::make_shared<std::mutex>();
  std::shared_ptr<nlohmann::json> release_ = std::make_shared<nlohmann::json>(nlohmann::json::object());
  std::shared_ptr<FakeReply> list_ = std::make_shared<FakeReply>(FakeReply::json(200, R"({"releases":[]})"));
};

// GitHub's REST API: GET "/repos/<owner>/<name>/releases" answers the scripted list.
class FakeGitHub {
 public:
  void setReleases(FakeReply r);
  FakeModule module();

 private:
  std::shared_ptr<std::mutex> mu_ = std::make_shared<std::mutex>();
  std::shared_ptr<FakeReply> list_ = std::make_shared<FakeReply>(FakeReply::json(200, "[]"));
};

// Blob storage: GET "/blob/<name>" answers the bytes put under that name.
class FakeBlobs {
 public:
  void put(const std::string& name, std::string bytes);
  FakeModule module();

 private:
  std::shared_ptr<std::mutex> mu_ = std::make_shared<std::mutex>();
  std::shared_ptr<std::map<std::string, std::string>> blobs_ = std::make_shared<std::map<std::string, std::string>>();
};

}  // namespace fakes
