#include "play/funapi.h"

#include <ctime>
#include <mutex>
#include <set>

#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/play.h"

using nlohmann::json;

funHooks& funCalls() {
  static funHooks h;
  return h;
}

namespace {
std::mutex funMu;
std::set<std::string> funBusy;

// An operation's name, busy until its result is handed to the GUI thread. Queueing the result and
// freeing the name happen under one lock: whoever asks sees the name busy and no result yet, or
// the name free and the result queued; a result that starts the next operation of its name (the
// next secret claim) never finds it still busy.
struct funName {
  const std::string& op;
  bool held = true;
  void handOn(std::function<void()> fn) {
    std::lock_guard lk(funMu);
    onGUI(std::move(fn));  // never waits for the GUI thread
    funBusy.erase(op);
    held = false;
  }
  ~funName() {  // every other way out, a throw too
    if (!held) return;
    std::lock_guard lk(funMu);
    funBusy.erase(op);
  }
};

void failOnGUI(funName& name, const funFail& onFail, int status, const std::string& msg) {
  name.handOn([onFail, status, msg] {
    if (onFail)
      onFail(status, msg);
    else
      funCalls().showFailure(msg);
  });
}
}  // namespace

void funOp(const std::string& op, const json& fields, funOK onOK, funFail onFail) {
  {
    std::lock_guard lk(funMu);
    if (!funBusy.insert(op).second) return;  // one of that name runs: dropped
  }
  goSafe("fun-" + op, [op, fields, onOK = std::move(onOK), onFail = std::move(onFail)] {
    funName name{op};
    playReply r = playPost(op, fields.is_null() ? json::object() : fields);
    if (!r.error.empty()) {
      failOnGUI(name, onFail, 0, L("Keine Verbindung – bitte später nochmal."));
      return;
    }
    auto [st, err] = parseStateResp(r.body);
    if (r.status == 200) {
      if (st && op != "diary") takeState(std::move(st));  // the diary's state is not the player's
      std::string body = std::move(r.body);
      name.handOn([onOK, body] {
        if (onOK) onOK(body);
        funCalls().refresh();
      });
      return;
    }
    if (r.status == 409 && r.body.find("\"retry\":\"sync\"") != std::string::npos) playTrigger.send();
    std::string msg = err.empty() ? L("Das hat nicht geklappt") + std::string(" (") + itoa(r.status) + ")" : err;
    failOnGUI(name, onFail, r.status, msg);
  });
}

bool funIsBusy(const std::string& op) {
  std::lock_guard lk(funMu);
  return funBusy.count(op) > 0;
}

int tzOffsetMin() {
  time_t t = std::chrono::system_clock::to_time_t(wallNow());
  tm lt{};
  localtime_s(&lt, &t);
  lt.tm_isdst = 0;
  int64_t secs = int64_t(_mkgmtime(&lt)) - int64_t(t);
  return int(secs / 60);
}

std::pair<std::string, std::string> itemSlotKey(const std::string& id) {
  size_t colon = id.find(':');
  if (colon == std::string::npos || colon == 0) return {"", id};
  return {id.substr(0, colon), id.substr(colon + 1)};
}

std::string secretHow(const std::string& id) {
  Config c = getCfg();
  const json& st = *c.playState;
  if (!st.is_object()) return "";
  auto sec = st.find("secrets");
  if (sec == st.end() || !sec->is_object()) return "";
  auto how = sec->find("how");
  if (how == sec->end() || !how->is_object()) return "";
  auto it = how->find(id);
  if (it == how->end() || !it->is_string() || it->get<std::string>().empty()) return "";
  std::string prefix = c.acctRole == "admin" ? L("So bekommt man es:") : L("So bekommen:");
  return prefix + " " + it->get<std::string>();
}
