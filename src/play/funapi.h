// Single operations of the hub's games, the lucky charm and the secret detector, each in a task of
// its own; and small helpers of the hub.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

using funOK = std::function<void(const std::string& body)>;
using funFail = std::function<void(int status, const std::string& message)>;

// What a finished operation asks of the floors above, on the GUI thread: a failure without its own
// handler is shown to the user, and every success repaints. wirePlayHooks (app/playwire.h) fills
// them at start-up; until then neither does anything.
struct funHooks {
  std::function<void(const std::string& message)> showFailure = [](const std::string&) {};
  std::function<void()> refresh = [] {};
};
funHooks& funCalls();

// Runs op in the task "fun-<op>" unless one of that name runs (then the call is dropped without a
// callback). fields null sends none. The actions run on the GUI thread; without onFail a failure is
// shown by funCalls().showFailure.
void funOp(const std::string& op, const nlohmann::json& fields, funOK onOK, funFail onFail);
bool funIsBusy(const std::string& op);
// The local time zone's offset east of UTC in minutes, now.
int tzOffsetMin();
// The id split at its first colon; no colon or a leading one: slot "", key the whole id.
std::pair<std::string, std::string> itemSlotKey(const std::string& id);
// The how-to-get hint of a secret item from the play state, with its prefix; "" when none.
std::string secretHow(const std::string& id);
