/*
 * Turns Claude Code hook requests into changes of the session table, and builds the JSON replies
 * for permission requests. decodeHook parses the body once. It copies the known string fields, cut
 * to hookTextMax, and keeps tool_input, permission_suggestions and tool_response as raw JSON text
 * by means of a small member scanner. State::handleEvent updates status, label and detail per
 * event under mu, then calls onFinished, onPrompt and onCue outside the lock, and then changed().
 * handlePermission queues a Pending that Allow, Deny or AnswerQuestions answer through respond.
 * respond removes it once and hands the reply to the waiting connection, so any later answer
 * counts as late.
 */
#include "bridge/events.h"

#include <nlohmann/json.hpp>

#include "base/config.h"
#include "win/guard.h"
#include "base/jsonin.h"
#include "bridge/live.h"

using nlohmann::json;

const char* const lateAnswerText = "Zu spät – Claude Code fragt jetzt im Terminal";

// ---------------------------------------------------------------- raw JSON

namespace {

// Skips the four JSON whitespace characters only.
void skipWS(std::string_view t, size_t& i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) i++;
}

// Moves i past one JSON value that is already known to be valid.
void skipValue(std::string_view t, size_t& i) {
  // Relies on validity: a string ends at its first unescaped quote, a container at its matching
  // bracket, and a literal at a delimiter.
  if (i >= t.size()) return;
  char c = t[i];
  if (c == '"') {
    i++;
    while (i < t.size() && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
    i++;
    return;
  }
  if (c == '{' || c == '[') {
    int depth = 0;
    while (i < t.size()) {
      char d = t[i];
      if (d == '"') {
        // Strings inside a container are skipped whole, so a bracket in {"a":"]"} does not change
        // depth.
        skipValue(t, i);
        continue;
      }
      // depth starts at 0; the opening bracket itself raises it to 1, and the matching close
      // brings it back to 0.
      if (d == '{' || d == '[') depth++;
      if (d == '}' || d == ']') {
        depth--;
        if (depth == 0) {
          i++;
          return;
        }
      }
      i++;
    }
    return;
  }
  // Numbers, true, false and null end at a comma, a closing bracket or whitespace.
  while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' && t[i] != '\t' &&
         t[i] != '\n' && t[i] != '\r')
    i++;
}

}  // namespace

namespace {

// The members of text, which must already be known to be valid JSON.
bool scanMembers(std::string_view text, std::vector<std::pair<std::string, std::string>>& out) {
  out.clear();
  size_t i = 0;
  skipWS(text, i);
  // Only an object has members; any other top-level value returns false.
  if (i >= text.size() || text[i] != '{') return false;
  i++;
  for (;;) {
    skipWS(text, i);
    if (i >= text.size()) return false;
    if (text[i] == '}') return true;
    if (text[i] == ',') {
      i++;
      continue;
    }
    size_t ks = i;
    skipValue(text, i);
    // Keys are plain words: only one with an escape needs the parser.
    std::string_view quoted = text.substr(ks, i - ks);
    // "\"tool_input\"" becomes tool_input by dropping the quotes; a key containing an escape is
    // decoded by the parser instead.
    std::string key = quoted.find('\\') == std::string_view::npos && quoted.size() >= 2
                          ? std::string(quoted.substr(1, quoted.size() - 2))
                          : json::parse(quoted).get<std::string>();
    skipWS(text, i);
    // The colon is assumed to be present, since the text is valid.
    i++;  // ':'
    skipWS(text, i);
    size_t vs = i;
    skipValue(text, i);
    // Values are kept as their exact source text, with spacing and number spelling unchanged.
    out.emplace_back(std::move(key), std::string(text.substr(vs, i - vs)));
  }
}

}  // namespace

bool rawMembers(std::string_view text, std::vector<std::pair<std::string, std::string>>& out) {
  out.clear();
  // scanMembers trusts its input, so the bounds check and a full validity check must both pass
  // first.
  return jsonInBounds(text, nullptr) && json::accept(text.begin(), text.end()) && scanMembers(text, out);
}

// ---------------------------------------------------------------- decoding

std::optional<hookIn> decodeHook(std::string_view body) {
  json j = parseJsonIn(body);
  if (!j.is_object()) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> raw;
  // Typed fields come from j, and raw members from the same body, so both views agree.
  if (!scanMembers(body, raw)) return std::nullopt;
  hookIn in;
  bool ok = true;
  // A missing or null member leaves the field empty; any other non-string value rejects the whole
  // hook through ok.
  auto text = [&](const char* key, std::string& field) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_string()) {
      ok = false;
      return;
    }
    field = cutUtf8(it->get_ref<const std::string&>(), hookTextMax);
  };
  text("session_id", in.SessionID);
  text("cwd", in.Cwd);
  text("hook_event_name", in.Event);
  text("permission_mode", in.PermissionMode);
  text("tool_name", in.ToolName);
  text("prompt", in.Prompt);
  text("message", in.Message);
  text("title", in.Title);
  text("notification_type", in.NotificationType);
  // Its head is shown and its end asked whether it is a question: both ends are kept.
  if (auto it = j.find("last_assistant_message"); it != j.end() && it->is_string()) {
    const std::string& m = it->get_ref<const std::string&>();
    // With a limit L, a message of at most 2L bytes is kept whole; a 5L message keeps its first L
    // and last L bytes with a separator between them.
    in.LastAssistantMessage = m.size() <= 2 * hookTextMax
                                  ? m
                                  : cutUtf8(m, hookTextMax) + "\xE2\x80\xA6" + lastUtf8(m, hookTextMax);
  } else {
    // A non-string value reaches text(), which ignores null and rejects anything else.
    text("last_assistant_message", in.LastAssistantMessage);
  }
  text("tool_use_id", in.ToolUseID);
  text("session_title", in.SessionTitle);
  text("transcript_path", in.TranscriptPath);
  text("agent_type", in.AgentType);
  text("error", in.Error);
  text("source", in.Source);
  auto bt = j.find("background_tasks");
  if (bt != j.end() && !bt->is_null()) {
    // background_tasks must be an array or null. A non-object element, or a non-string type,
    // status or description, rejects the hook; a null element becomes an empty task.
    if (!bt->is_array()) return std::nullopt;
    for (auto& e : *bt) {
      backgroundTask t;
      if (e.is_object()) {
        for (auto [key, field] : {std::pair<const char*, std::string*>{"type", &t.type},
                                  {"status", &t.status},
                                  {"description", &t.description}}) {
          auto f = e.find(key);
          if (f == e.end() || f->is_null()) continue;
          if (!f->is_string()) return std::nullopt;
          *field = f->get<std::string>();
        }
      } else if (!e.is_null()) {
        return std::nullopt;
      }
      in.BackgroundTasks.push_back(std::move(t));
    }
  }
  // Checked only after the tasks, so every early rejection above also yields nullopt.
  if (!ok) return std::nullopt;
  // With a duplicate key, the last raw member wins.
  for (auto& [key, value] : raw) {
    if (key == "tool_input") in.ToolInput = value;
    else if (key == "permission_suggestions") in.PermissionSuggestion = value;
    else if (key == "tool_response") in.ToolResponse = value;
  }
  return in;
}

// ---------------------------------------------------------------- asksUser

bool asksUser(std::string_view text) {
  // Trims the text, keeps its last 600 code points, lower-cases it, then takes any '?' or any
  // listed phrase as a question. "Soll ich weitermachen" matches "soll ich" without a '?'.
  std::string t = trimSpace(text);
  if (t.empty()) return false;
  size_t n = codePoints(t);
  if (n > 600) {
    size_t skip = n - 600, i = 0;
    while (skip-- > 0) i += utf8Len(t, i);
    t = t.substr(i);
  }
  t = lowerText(t);
  if (t.find('?') != std::string::npos) return true;
  static const char* const phrases[] = {
      "dein ok", "dein okay", "deine freigabe", "deine zustimmung", "deine entscheidung", "fehlen nur noch",
      "brauche ich von dir", "brauche von dir", "warte auf dein", "sag bescheid", "gib bescheid",
      "bitte bestätig", "bitte gib", "soll ich", "möchtest du", "willst du", "reicht ein",
      "kurzes \xE2\x80\x9Epasst", "kurzes \"passt", "let me know", "should i", "do you want", "would you like",
      "your approval", "please confirm", "waiting for your"};
  for (auto p : phrases)
    if (t.find(p) != std::string::npos) return true;
  return false;
}

// ---------------------------------------------------------------- events

namespace {

// The tool's "command" string, cut to hookTextMax; "" when the input is not an object or has no
// string command.
std::string commandOf(std::string_view rawInput) {
  json in = parseJsonIn(rawInput);
  if (!in.is_object()) return "";
  auto it = in.find("command");
  if (it == in.end() || !it->is_string()) return "";
  return cutUtf8(it->get_ref<const std::string&>(), hookTextMax);
}

// The value is passed as int, and the output is truncated to the 160-byte buffer.
std::string fmtInt(const char* fmt, long long v, const char* s = nullptr) {
  char buf[160];
  if (s)
    snprintf(buf, sizeof buf, fmt, (int)v, s);
  else
    snprintf(buf, sizeof buf, fmt, (int)v);
  return buf;
}

}  // namespace

void State::handleEvent(const hookIn& in) {
  Config c = getCfg();
  if (c.claudeOff) return;
  std::string cue;
  bool finish = false, prompt = false;
  std::string sid;
  // Computed before mu is taken, so no transcript work happens under the lock.
  std::string tcwd = transcriptCwd(in);
  {
    std::lock_guard<std::mutex> lk(mu);
    Session& s = session(in, tcwd);
    sid = s.ID;
    Time now = wallNow();
    const std::string& ev = in.Event;
    if (ev == "SessionStart") {
      s.Status = stReady;
      s.Label = in.Source == "resume" ? "Fortgesetzt" : "Bereit";
      s.Detail.clear();
      cue = "hello";
    } else if (ev == "UserPromptSubmit") {
      liveAppend(sid, liveEntry{now, "»", "Du", oneLine(in.Prompt, 120), "", "", false});
      // WorkStart is set only when work starts from a non-busy state, so a prompt during ongoing
      // work keeps the original start.
      if (s.Status != stWorking && s.Status != stTool && s.Status != stPermission) s.WorkStart = now;
      s.Status = stWorking;
      s.Label = "Denkt nach…";
      s.Detail = oneLine(in.Prompt, 200);
      cue = "prompt";
      prompt = true;
    } else if (ev == "PreToolUse") {
      toolDesc d = describeTool(in.ToolName, in.ToolInput);
      liveAppend(sid, liveEntry{now, liveIcon(in.ToolName), d.verb, oneLine(d.detail, 120), "", in.ToolUseID, false});
      // While a request is pending for the session, tool events leave its permission status in
      // place.
      if (!hasPending(sid)) {
        s.Status = stTool;
        s.Label = d.verb;
        s.Detail = d.detail;
        s.Tool = in.ToolName;
        s.ToolCmd = commandOf(in.ToolInput);
        if (s.WorkStart == Time{}) s.WorkStart = now;
      }
    } else if (ev == "PostToolUse" || ev == "PostToolUseFailure") {
      bool failed = ev == "PostToolUseFailure";
      liveOutput(sid, in.ToolUseID, in.ToolResponse, failed);
      if (!hasPending(sid)) {
        s.Status = stWorking;
        s.Label = failed ? "Tool fehlgeschlagen, arbeitet weiter…" : "Arbeitet…";
      }
      if (failed) cue = "oops";
    } else if (ev == "Notification") {
      const std::string& nt = in.NotificationType;
      if (nt == "idle_prompt") {
        // idle_prompt marks the session done only when it is neither busy nor waiting on a
        // request.
        if (s.Status != stWorking && s.Status != stTool && !hasPending(sid)) {
          s.Status = stDone;
          s.Label = "Bereit für deine nächste Nachricht";
        }
      } else if (nt == "agent_needs_input") {
        s.Status = stInput;
        s.Label = "Braucht deine Eingabe";
        if (!in.Message.empty()) s.Detail = oneLine(in.Message, 200);
        cue = "permission";
      } else if (nt == "permission_prompt") {
        if (!hasPending(sid)) {
          s.Status = stPermission;
          s.Label = "Braucht Erlaubnis (im Terminal)";
          s.Detail = oneLine(in.Message, 200);
          cue = "permission";
        }
      } else if (nt == "elicitation_dialog" || nt == "elicitation_url_dialog") {
        s.Status = stInput;
        s.Label = "Braucht eine Eingabe";
        s.Detail = oneLine(in.Message, 200);
        cue = "permission";
      } else if (!in.Message.empty()) {
        // Other notifications that carry a message are only shown as an 8-second toast.
        toast(s.Project + ": " + oneLine(in.Message, 140), 0xB4AAAA, std::chrono::seconds(8));
      }
    } else if (ev == "Stop") {
      s.Subagents = 0;
      size_t n = in.BackgroundTasks.size();
      // Background tasks keep the session working. Of 3 tasks with one subagent, the label names 1
      // agent; 3 tasks of other types give "3 Hintergrund-Aufgaben laufen".
      if (n > 0) {
        int k = 0;
        for (auto& t : in.BackgroundTasks)
          if (t.type == "subagent" || t.type == "teammate" || t.type == "workflow") k++;
        s.Subagents = k;
        s.Status = stWorking;
        if (k > 0)
          s.Label = k > 1 ? fmtInt("Wartet auf %d Hintergrund-Agenten", k) : "Wartet auf 1 Hintergrund-Agent";
        else if (n > 1)
          s.Label = fmtInt("%d Hintergrund-Aufgaben laufen", (long long)n);
        else
          s.Label = "1 Hintergrund-Aufgabe läuft";
        // A last message that asks the user turns the session into an input wait despite the
        // background work.
        if (asksUser(in.LastAssistantMessage)) {
          s.Status = stInput;
          s.Label = fmtInt("Frage an dich · %d im Hintergrund", (long long)n);
          cue = "permission";
        }
      } else {
        s.Status = stDone;
        s.Label = "Fertig";
        bool zero = s.WorkStart == Time{};
        // Work started 6 minutes ago gives "done_long"; 4 minutes, or a missing start, gives
        // "done".
        cue = zero || now - s.WorkStart <= std::chrono::seconds(300) ? "done" : "done_long";
        // Reset so that the next prompt records a fresh start.
        s.WorkStart = Time{};
        finish = true;
      }
      if (!in.LastAssistantMessage.empty()) s.Detail = oneLine(in.LastAssistantMessage, 300);
    } else if (ev == "StopFailure") {
      s.Status = stError;
      s.Label = "Fehler";
      s.Detail = oneLine(in.Error + " " + in.Message, 200);
      cue = "error";
    } else if (ev == "SubagentStart") {
      s.Subagents++;
    } else if (ev == "SubagentStop") {
      if (s.Subagents > 0) s.Subagents--;
    } else if (ev == "SessionEnd") {
      s.Status = stEnded;
      s.Label = "Beendet";
      s.Detail.clear();
      // Recorded so that discovery will not create the session again.
      endedSessions[sid] = now;
    }
  }

  if (finish) {
    // A copy is taken under the lock and the name is built without it; the callbacks below run
    // with mu released, so they may take it themselves.
    Session copy;
    {
      std::lock_guard<std::mutex> lk(mu);
      auto it = sessions.find(sid);
      if (it != sessions.end()) copy = it->second;
    }
    if (copy.Base.empty()) copy.Base = copy.Project;
    std::string name = sessionName(getCfg(), copy);
    std::function<void(const std::string&, bool)> cb;
    {
      std::lock_guard<std::mutex> lk(mu);
      cb = onFinished;
    }
    if (cb) cb(name, true);
  }
  if (prompt) {
    std::function<void()> cb;
    {
      std::lock_guard<std::mutex> lk(mu);
      cb = onPrompt;
    }
    if (cb) cb();
  }
  if (!cue.empty()) {
    std::function<void(const std::string&)> cb;
    {
      std::lock_guard<std::mutex> lk(mu);
      cb = onCue;
    }
    if (cb) cb(cue);
  }
  // Always called, even for an event that changed nothing.
  changed();
}

// ---------------------------------------------------------------- permission requests

namespace {

// Copies the callback under the lock and calls it outside it, like handleEvent.
void cueOut(State& st, const std::string& cue) {
  std::function<void(const std::string&)> cb;
  {
    std::lock_guard<std::mutex> lk(st.mu);
    cb = st.onCue;
  }
  if (cb) cb(cue);
}

// Blank text or the literal null counts as no suggestions.
bool isNullOrEmpty(std::string_view raw) {
  std::string t = trimSpace(raw);
  return t.empty() || t == "null";
}

// decision is inserted as raw text and must already be JSON.
std::string wrapDecision(const std::string& decision) {
  return "{\"hookSpecificOutput\":{\"decision\":" + decision + ",\"hookEventName\":\"PermissionRequest\"}}";
}

// Non-object questions and options are skipped; missing strings become "", and multiSelect is true
// only for a boolean true.
std::vector<Question> parseQuestions(std::string_view rawInput) {
  std::vector<Question> out;
  json in = parseJsonIn(rawInput);
  if (!in.is_object()) return out;
  auto qs = in.find("questions");
  if (qs == in.end() || !qs->is_array()) return out;
  auto str = [](const json& o, const char* k) {
    auto it = o.find(k);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  for (auto& q : *qs) {
    if (!q.is_object()) continue;
    Question x;
    x.Text = str(q, "question");
    x.Header = str(q, "header");
    auto ms = q.find("multiSelect");
    x.MultiSelect = ms != q.end() && ms->is_boolean() && ms->get<bool>();
    auto os = q.find("options");
    if (os != q.end() && os->is_array())
      for (auto& o : *os)
        if (o.is_object()) x.Options.push_back(QOption{str(o, "label"), str(o, "description")});
    out.push_back(std::move(x));
  }
  return out;
}

}  // namespace

std::string allowReply(const Pending& p, bool always) {
  std::string d = "{\"behavior\":\"allow\"";
  // ExitPlanMode echoes its input as updatedInput; "always" also passes the suggestions on as raw
  // JSON when they are present.
  if (p.Tool == "ExitPlanMode" && !p.ToolInput.empty()) d += ",\"updatedInput\":" + p.ToolInput;
  if (always && !isNullOrEmpty(p.Suggestions)) d += ",\"updatedPermissions\":" + p.Suggestions;
  return wrapDecision(d + "}");
}

std::string denyReply(const Pending& p) {
  const char* msg = p.Tool == "ExitPlanMode"
                        ? "Der Nutzer hat den Plan über das Overlay abgelehnt. Bitte weiter planen oder nachfragen."
                        : "Der Nutzer hat diese Aktion über das Overlay abgelehnt.";
  return wrapDecision("{\"behavior\":\"deny\",\"message\":" + jsonQuote(msg) + "}");
}

// Keeps the input's top-level members as raw text and sets "answers"; the map orders keys, so
// {"questions":[…]} with {"Q":"A"} gives {"answers":{"Q":"A"},"questions":[…]}. Invalid input
// yields only "answers".
std::string answerReply(std::string_view toolInput, const std::map<std::string, std::string>& answers) {
  std::vector<std::pair<std::string, std::string>> members;
  std::map<std::string, std::string> top;
  if (rawMembers(toolInput, members))
    for (auto& [k, v] : members) top[k] = v;
  json a = json::object();
  for (auto& [q, ans] : answers) a[q] = ans;
  // Invalid UTF-8 in an answer is replaced rather than throwing.
  top["answers"] = a.dump(-1, ' ', false, json::error_handler_t::replace);
  std::string obj = "{";
  for (auto& [k, v] : top) {
    if (obj.size() > 1) obj += ",";
    obj += jsonQuote(k) + ":" + v;
  }
  obj += "}";
  return wrapDecision("{\"behavior\":\"allow\",\"updatedInput\":" + obj + "}");
}

PendingRef State::handlePermission(const hookIn& in, Duration wait) {
  Config c = getCfg();
  if (c.claudeOff) return nullptr;
  auto p = std::make_shared<Pending>();
  std::string tcwd = transcriptCwd(in);
  {
    std::lock_guard<std::mutex> lk(mu);
    Session& s = session(in, tcwd);
    // Incremented under mu, so each request of this State gets a new id.
    nextID++;
    p->ID = nextID;
    p->SessionID = s.ID;
    p->Project = s.Project;
    p->Tool = in.ToolName;
    p->ToolInput = in.ToolInput;
    p->Suggestions = in.PermissionSuggestion;
    p->Created = wallNow();
    p->Deadline = p->Created + wait;
    toolDesc d = describeTool(in.ToolName, in.ToolInput);
    std::string detail = trimSpace(d.detail);
    // Verb V with detail D gives "V: D"; an empty detail gives just V.
    p->Summary = detail.empty() ? d.verb : d.verb + ": " + detail;
    if (in.ToolName == "ExitPlanMode") {
      json j = parseJsonIn(in.ToolInput);
      if (j.is_object() && j.contains("plan") && j["plan"].is_string()) p->Plan = j["plan"].get<std::string>();
      s.Label = "Plan wartet auf Freigabe";
    } else if (in.ToolName == "AskUserQuestion") {
      p->Questions = parseQuestions(in.ToolInput);
      s.Label = "Hat eine Frage an dich";
    } else {
      s.Label = "Braucht deine Erlaubnis";
    }
    s.Status = stPermission;
    s.Detail = p->Summary;
    s.Summary = p->Summary;
    // Appended under the lock; the UI learns of it through changed().
    pending.push_back(p);
  }
  cueOut(*this, in.ToolName == "AskUserQuestion" ? "question" : "permission");
  changed();
  return p;
}

// A nullopt reply hands the decision back to the terminal; label is used only when a reply is
// given.
bool State::respond(const PendingRef& p, std::optional<std::string> reply, const std::string& label) {
  bool removed = false;
  if (p) {
    std::lock_guard<std::mutex> lk(mu);
    // Matched by pointer; a second respond for the same request finds nothing and returns false.
    auto it = std::find(pending.begin(), pending.end(), p);
    if (it != pending.end()) {
      pending.erase(it);
      removed = true;
      auto s = sessions.find(p->SessionID);
      if (s != sessions.end()) {
        if (reply) {
          s->second.Status = stWorking;
          s->second.Label = label;
        } else {
          s->second.Status = stPermission;
          s->second.Label = "Antwort im Terminal";
        }
      }
    }
  }
  if (removed) {
    bool answered = reply.has_value();
    // The waiting connection gets its reply before any file is written.
    p->resp.put(std::move(reply));
    if (answered) {
      std::function<void()> cb;
      {
        std::lock_guard<std::mutex> lk(mu);
        cb = onAnswered;
      }
      if (cb) cb();
    }
  }
  // Called whether or not the request was still pending.
  changed();
  return removed;
}

namespace {
// An answer to a request that already ended is not taken as a success: Claude Code asks in its terminal.
void lateAnswer(State& st) {
  {
    std::lock_guard<std::mutex> lk(st.mu);
    // The toast is raised under mu.
    st.toast(lateAnswerText, 0x3CB4F0, std::chrono::seconds(6));
  }
  st.changed();
}
}  // namespace

void State::Allow(const PendingRef& p, bool always) {
  // A successful reply plays "thanks"; a late one only shows the toast.
  if (!p) return;
  if (respond(p, allowReply(*p, always), "Erlaubt – arbeitet…"))
    cueOut(*this, "thanks");
  else
    lateAnswer(*this);
}

void State::Deny(const PendingRef& p) {
  if (!p) return;
  // The "oops" cue plays whether or not the answer came too late.
  if (!respond(p, denyReply(*p), "Abgelehnt")) lateAnswer(*this);
  cueOut(*this, "oops");
}

void State::AnswerQuestions(const PendingRef& p) {
  if (!p) return;
  std::map<std::string, std::string> answers;
  std::string input;
  {
    // Answers and input are copied under mu, since the UI may still be editing Answers.
    std::lock_guard<std::mutex> lk(mu);
    answers = p->Answers;
    input = p->ToolInput;
  }
  if (respond(p, answerReply(input, answers), "Antwort gesendet"))
    cueOut(*this, "thanks");
  else
    lateAnswer(*this);
}
