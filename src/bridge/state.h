// The session table: every Claude Code session the program knows, the held permission requests
// and the newest toasts, behind one lock.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/text.h"
#include "bridge/live.h"

struct Config;

// The table's times are wall times (wallNow, app/clock.h): they come from and go to files.
using Time = wallTime;
using Duration = std::chrono::system_clock::duration;


enum Status : int {
  stReady = 0,
  stWorking = 1,
  stTool = 2,
  stPermission = 3,
  stInput = 4,
  stDone = 5,
  stError = 6,
  stEnded = 7,
};

struct Session {
  std::string ID;
  std::string Project;
  std::string Title;
  ::Status Status = stReady;
  std::string Label;
  std::string Detail;
  Time Updated{};
  int Subagents = 0;
  std::string Mode;
  bool Cloud = false;
  std::string Tool;
  std::string ToolCmd;
  Time WorkStart{};
  std::string Base;
  std::string Cwd;
  bool Generic = false;
  bool Remote = false;
  int BgTasks = 0;
  bool BgWait = false;
  bool Hooked = false;
  // The summary of the session's last held request, composed here in German: a Detail equal to it
  // is ours and shown translated, also once the request is answered and after a restart.
  std::string Summary;
};

struct Toast {
  std::string Text;
  uint32_t Color = 0;  // COLORREF 0x00BBGGRR
  // A lifetime, so the steady clock: a system time set back must not keep it (and the panel) up.
  std::chrono::steady_clock::time_point Expires{};
};

struct QOption {
  std::string Label;
  std::string Description;
};

struct Question {
  std::string Text;  // JSON "question"
  std::string Header;
  bool MultiSelect = false;
  std::vector<QOption> Options;
};

// One reply travelling from respond() to the connection that holds the request.
// put() never blocks and only the first value counts; the waiter runs once, on the putting thread.
class ReplySlot {
 public:
  using Reply = std::optional<std::string>;  // nullopt: no decision, empty body
  bool put(Reply reply);
  void onReady(std::function<void(Reply)> fn);  // runs at once when already filled
  std::optional<Reply> peek();
  std::optional<Reply> wait(std::chrono::milliseconds bound);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool full_ = false;
  Reply value_;
  std::function<void(Reply)> waiter_;
};

struct Pending {
  int64_t ID = 0;
  std::string SessionID;
  std::string Project;
  std::string Tool;
  std::string Summary;
  std::string ToolInput;    // raw JSON text as received, "" when absent
  std::string Suggestions;  // raw JSON text as received, "" when absent
  Time Created{};
  Time Deadline{};
  ReplySlot resp;
  std::vector<Question> Questions;
  int QIndex = 0;
  std::map<std::string, std::string> Answers;  // question text -> answer
  std::map<int, bool> MultiSel;
  std::string Plan;
};

struct backgroundTask {
  std::string type;
  std::string status;
  std::string description;
};

// One hook event as decoded from Claude Code's JSON; raw fields keep the received bytes.
struct hookIn {
  std::string SessionID;
  std::string Cwd;
  std::string Event;
  std::string PermissionMode;
  std::string ToolName;
  std::string ToolInput;  // raw
  std::string Prompt;
  std::string Message;
  std::string Title;
  std::string NotificationType;
  std::string LastAssistantMessage;
  std::string PermissionSuggestion;  // raw
  std::string ToolUseID;
  std::string ToolResponse;  // raw
  std::string SessionTitle;
  std::string TranscriptPath;
  std::string AgentType;
  std::string Error;
  std::string Source;
  std::vector<backgroundTask> BackgroundTasks;
};

struct Snapshot {
  std::vector<Session> sessions;                   // copies, display order
  std::vector<std::shared_ptr<Pending>> pending;   // the table's own records, arrival order
  std::vector<Toast> toasts;                       // copies, oldest first
};

using PendingRef = std::shared_ptr<Pending>;

struct State {
  std::mutex mu;
  std::map<std::string, Session> sessions;
  std::vector<PendingRef> pending;
  std::vector<Toast> toasts;
  int64_t nextID = 0;
  std::function<void()> onChange;
  std::function<void(const std::string&)> onCue;
  // News for the floors above, set by the root at start-up (empty in most tests): a session
  // finished (name "" and local false for a cloud session), or the user sent a prompt.
  std::function<void(const std::string& name, bool local)> onFinished;
  std::function<void()> onPrompt;
  // A held request was answered from the panel or a key.
  std::function<void()> onAnswered;
  // A notice for the user beyond the panel (a toast, and speech in pet mode).
  std::function<void(const std::string& text, uint32_t color)> onNotice;
  std::map<std::string, std::vector<liveEntry>> liveFeed;
  std::map<std::string, Time> endedSessions;  // id -> when it sent "SessionEnd"
  std::map<std::string, Time> dismissedAt;

  // Beyond this many sessions a new one makes room: the oldest ended one goes first, then the
  // oldest without a held request. Held requests are bounded below it by the server. The panel
  // copies the whole table at every change, so its size is what a poster of made-up ids costs.
  static constexpr size_t sessionsMax = 64;
  static constexpr Duration endedKeep = std::chrono::hours(4);
  static constexpr size_t endedMax = 4096;
  static constexpr Duration dismissedKeep = std::chrono::hours(6);

  // --- with mu held
  // The session of the event, created when new; transcriptCwd is what transcriptCwd() read.
  Session& session(const hookIn& in, const std::string& transcriptCwd);
  void pruneMemory(Time now);
  void makeRoomForSession();
  void toast(const std::string& text, uint32_t color, Duration lifetime);
  bool hasPending(const std::string& sessionID) const;
  void liveAppend(const std::string& sessionID, liveEntry e);
  void liveOutput(const std::string& sessionID, const std::string& toolUseID, std::string_view rawResponse,
                  bool failed);

  // --- without mu
  // The working folder in the event's transcript when the session still needs one; the file is
  // read here, before the lock is taken, so a slow disk never holds up the table.
  std::string transcriptCwd(const hookIn& in);
  void changed();
  Snapshot snapshot();
  void dismissSession(const std::string& id);
  void clearFinished();
  void clearLocalSessions();

  void handleEvent(const hookIn& in);
  // Records a held request and returns it; nullptr when the Claude functions are off
  // (the caller then answers an empty JSON reply at once). The caller waits on resp.
  PendingRef handlePermission(const hookIn& in, Duration wait);
  // Finishes a request once; true when this call removed it from the open list.
  bool respond(const PendingRef& p, std::optional<std::string> reply, const std::string& label);
  void Allow(const PendingRef& p, bool always);
  void Deny(const PendingRef& p);
  void AnswerQuestions(const PendingRef& p);
  // Every open request answered without a decision (shutdown).
  void releaseAll();
};

extern State sessionState;
// Hands a notice to sessionState.onNotice (nothing when unset). Any thread; takes no lock while calling.
void noticeUser(const std::string& text, uint32_t color);
extern std::atomic<bool> sessionsDirty;

// Texts kept from a hook (titles, prompts, messages, paths) are cut to this many bytes on a
// character boundary: the panel shows a line of them, and megabyte titles must not fill memory.
inline constexpr size_t hookTextMax = 4096;

struct toolDesc {
  std::string verb;
  std::string detail;
};

std::string projectName(std::string_view path);
std::string oneLine(std::string_view text, int n);
std::string shortPath(std::string_view path);
toolDesc describeTool(std::string_view toolName, std::string_view rawInput);
std::string sessionName(const Config& c, const Session& s);

// A JSON string literal of s (invalid UTF-8 replaced).
std::string jsonQuote(std::string_view s);

