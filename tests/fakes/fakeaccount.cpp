/*
 * Answers every "/api/account" request of the fake service from one shared State. module() hands
 * the service a lambda that keeps that State alive, and answer() records each request as a Call
 * before it replies. The reply is the first one queued for the op, or else one built from the
 * Script. setBase, update and queue change the State, while script and calls return copies; all of
 * them take the same mutex, so tests may call them while server threads answer.
 */
#include "fakes/fakeaccount.h"

#include "win/http.h"

using nlohmann::json;

namespace fakes {

namespace {
// The user object of sign-ins and "me": id and lang are fixed, the rest come from the script.
json userOf(const FakeAccount::Script& s) {
  return {{"id", "u-1"}, {"email", s.email}, {"name", s.name}, {"verified", s.verified}, {"lang", "de"},
          {"created", s.created}};
}
FakeReply sessionReply(const FakeAccount::Script& s) {
  return FakeReply::json(200, json({{"session", s.session}, {"user", userOf(s)}}).dump());
}
FakeReply err(int status, const std::string& text) { return FakeReply::json(status, json({{"error", text}}).dump()); }
}  // namespace

void FakeAccount::setBase(const std::string& base) {
  std::lock_guard lk(st_->mu);
  st_->base = base;
}

// A copy taken under the lock, so later changes by answer() or update() don't show in it.
FakeAccount::Script FakeAccount::script() const {
  std::lock_guard lk(st_->mu);
  return st_->s;
}

// f runs with the lock held, so it must not call another method of this object: the mutex is not
// recursive.
void FakeAccount::update(const std::function<void(Script&)>& f) {
  std::lock_guard lk(st_->mu);
  f(st_->s);
}

// Each op has its own queue, used in order and once per reply, ahead of the script.
void FakeAccount::queue(const std::string& op, FakeReply r) {
  std::lock_guard lk(st_->mu);
  st_->queued[op].push_back(std::move(r));
}

// An empty op returns every recorded call, in arrival order.
std::vector<FakeAccount::Call> FakeAccount::calls(const std::string& op) const {
  std::lock_guard lk(st_->mu);
  std::vector<Call> out;
  for (auto& c : st_->calls)
    if (op.empty() || c.op == op) out.push_back(c);
  return out;
}

namespace {
FakeReply answer(FakeAccount::State& st, const FakeRequest& r);
}

FakeModule FakeAccount::module() {
  // The lambda owns a shared_ptr to the State, which therefore lives while the service holds the
  // module.
  return [st = st_](const FakeRequest& r) -> std::optional<FakeReply> {
    if (r.path != "/api/account") return std::nullopt;
    return answer(*st, r);
  };
}

namespace {
FakeReply answer(FakeAccount::State& st, const FakeRequest& r) {
  using Call = FakeAccount::Call;
  using Script = FakeAccount::Script;
  std::lock_guard lk(st.mu);
  std::string op = queryValue(r.query, "op");
  Call c{op, r.method, r.query, r.header("authorization"), r.header("content-type"), nullptr};
  // Parsing without exceptions yields a discarded value for bad JSON; it becomes null, so body is
  // null for a GET or non-JSON.
  if (r.method == "POST") c.body = json::parse(r.body, nullptr, false);
  if (c.body.is_discarded()) c.body = nullptr;
  // The call is recorded before any queued reply is taken, so queued answers also show in calls().
  st.calls.push_back(c);
  auto q = st.queued.find(op);
  if (q != st.queued.end() && !q->second.empty()) {
    FakeReply rep = q->second.front();
    q->second.pop_front();
    return rep;
  }
  const Script& s = st.s;
  const json& b = c.body;
  // A body that is not an object, lacks the key or holds a non-string gives "", so a missing field
  // compares as empty.
  auto field = [&](const char* k) { return b.is_object() && b.contains(k) && b[k].is_string() ? b[k].get<std::string>() : ""; };
  bool bearer = c.authorization == "Bearer " + s.session;

  if (op == "register" || op == "resend" || op == "forgot") return FakeReply::json(200, "{}");
  if (op == "verify") return field("code") == s.code ? sessionReply(s) : err(400, "Der Code stimmt nicht.");
  if (op == "login") {
    // Checks go credentials, then verification (403 needVerify), then second factor, so a wrong
    // password hides needVerify.
    if (field("email") != s.email || field("password") != s.password) return err(401, "E-Mail oder Passwort falsch.");
    if (!s.verified) return FakeReply::json(403, R"({"needVerify":true})");
    if (!s.totp.empty() && field("totp") != s.totp)
      return FakeReply::json(401, field("totp").empty() ? R"({"needTotp":true})"
                                                         : R"({"needTotp":true,"error":"Code abgelaufen"})");
    return sessionReply(s);
  }
  if (op == "reset") return field("code") == s.code ? sessionReply(s) : err(400, "Der Code stimmt nicht.");
  if (op == "device-start") {
    // With pairURL empty the url is base plus "/konto?pair=" and the escaped code, so setBase must
    // come first.
    std::string url = s.pairURL.empty() ? st.base + "/konto?pair=" + urlEscape(s.pairCode) : s.pairURL;
    return FakeReply::json(
        200, json({{"code", s.pairCode}, {"poll", "poll-1"}, {"url", url}, {"expiresIn", s.expiresIn}}).dump());
  }
  if (op == "device-poll") {
    if (field("poll") != "poll-1") return err(404, "Unbekannt");
    return s.paired ? sessionReply(s) : FakeReply::json(200, R"({"pending":true})");
  }
  if (op == "me") {
    if (!bearer) return err(401, "Nicht angemeldet");
    json me = {{"user", userOf(s)}};
    if (!s.org.is_null()) me["org"] = s.org;
    return FakeReply::json(200, me.dump());
  }
  if (op == "link-game") {
    if (!bearer) return err(401, "Nicht angemeldet");
    // With gameAcct empty, acct and sec are echoed from the body; otherwise both come from the
    // script.
    std::string acct = s.gameAcct.empty() ? field("acct") : s.gameAcct;
    std::string sec = s.gameAcct.empty() ? field("sec") : s.gameSec;
    return FakeReply::json(200, json({{"ok", true}, {"acct", acct}, {"sec", sec}}).dump());
  }
  if (op == "logout") return FakeReply::json(200, "{}");
  // Any other op, an empty one included, gets 400.
  return err(400, "Unbekannte Aktion");
}
}  // namespace

}  // namespace fakes
