// The outgoing parcel: its note, file and firework, the upload of the file in 4 MiB chunks by four
// workers, and its hand-over with a throw. The upload holds a pointer to its record and compares it
// with curAttach, so a parcel replaced or dropped meanwhile ends its upload without a word.
#include "team/courier.h"

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <thread>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "base/version.h"
#include "bridge/state.h"
#include "play/play.h"
#include "bridge/toast.h"
#include "mascot/feelings.h"
#include "mascot/speech.h"
#include "team/team.h"
#include "web/update.h"
#include "win/guard.h"
#include "win/http.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"

using nlohmann::json;
using namespace std::chrono_literals;

// Guards curAttach and the fields of the record it points to; upload workers take it only briefly
// to compare and to publish progress.
std::mutex courierMu;

namespace {

// The one outgoing parcel, null when none. Replacing or resetting it is what ends a running
// upload, which compares pointer identity rather than contents.
std::shared_ptr<attachment> curAttach;  // under courierMu

// Speech and feelings belong to the GUI thread.
void sayLater(const std::string& text, std::chrono::milliseconds d) {
  onGUI([text, d] { say(text, d); });
}

// Each record gets its own fileID, so a replacement file is uploaded under a new id and never
// mixes chunks with the old one.
std::shared_ptr<attachment> newParcel() {
  auto a = std::make_shared<attachment>();
  a->fileID = newFileID();
  return a;
}

bool attachCurrent(const std::shared_ptr<attachment>& a) {
  std::lock_guard lk(courierMu);
  return curAttach == a;
}

// The error is stored and uploading cleared only while a is still the current parcel; the repaint
// and the toast follow in either case.
void setAttachErr(const std::shared_ptr<attachment>& a, const std::string& text) {
  {
    std::lock_guard lk(courierMu);
    if (curAttach == a) {
      a->err = text;
      a->uploading = false;
    }
  }
  courierRepaint();
  updToast(text, colErr);
}

// Reads up to n bytes at offset into buf (resized to what was read); false on a read error.
bool readAt(HANDLE f, int64_t offset, std::string& buf, size_t n, std::string& err) {
  buf.resize(n);
  size_t got = 0;
  while (got < n) {
    OVERLAPPED o{};
    // Splits the 64-bit position into the two DWORD halves: 4 GiB + 8 gives Offset 8 and
    // OffsetHigh 1.
    o.Offset = DWORD(uint64_t(offset + int64_t(got)) & 0xFFFFFFFFu);
    o.OffsetHigh = DWORD(uint64_t(offset + int64_t(got)) >> 32);
    DWORD part = 0;
    if (!ReadFile(f, buf.data() + got, DWORD(n - got), &part, &o)) {
      DWORD e = GetLastError();
      // Reading at or past the end is the end of the data, not a failure; buf keeps what was read.
      if (e == ERROR_HANDLE_EOF) break;
      err = lastErrorText(e);
      buf.clear();
      return false;
    }
    if (part == 0) break;
    got += part;
  }
  buf.resize(got);
  return true;
}

HANDLE openRead(const std::string& path) {
  // The share modes let other programs keep writing, renaming or deleting the file while it is
  // read.
  return CreateFileW(u16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What the four workers of one upload share, under its own lock.
struct uploadJob {
  // urls holds one URL per chunk index and sent the total bytes accepted. running counts live
  // workers, and next is the next chunk index to claim, atomic so that claiming needs no lock.
  std::mutex mu;
  std::condition_variable cv;
  std::vector<std::string> urls;
  int64_t sent = 0;
  std::string err;
  int running = 0;
  std::atomic<int64_t> next{0};
};

// Claims chunk indices until n is reached. After an error, or once the parcel is no longer
// current, it keeps claiming but skips the work, so every worker drains quickly and ends.
void uploadWorker(const std::shared_ptr<attachment>& a, const std::shared_ptr<uploadJob>& job, int64_t n) {
  // The count goes down however the worker ends, a caught panic included.
  struct done {
    uploadJob& j;
    ~done() {
      std::lock_guard lk(j.mu);
      j.running--;
      j.cv.notify_all();
    }
  } finish{*job};
  HANDLE f = openRead(a->path);
  // The early return still runs finish, so uploadAttachment's wait is never left hanging.
  if (f == INVALID_HANDLE_VALUE) {
    std::lock_guard lk(job->mu);
    job->err = lastErrorText(GetLastError());
    return;
  }
  std::string buf;
  buf.reserve(size_t(kChunkSize));
  // fetch_add gives each index to exactly one worker, so with n = 5 and four workers some worker
  // takes index 4 after finishing its first.
  for (int64_t i; (i = job->next.fetch_add(1)) < n;) {
    {
      std::lock_guard lk(job->mu);
      if (!job->err.empty()) continue;
    }
    if (!attachCurrent(a)) continue;
    std::string rerr;
    if (!readAt(f, i * kChunkSize, buf, size_t(kChunkSize), rerr)) {
      std::lock_guard lk(job->mu);
      job->err = rerr;
      continue;
    }
    auto [url, err] = putChunk(a->fileID, i, buf);
    int64_t sent = 0;
    {
      std::lock_guard lk(job->mu);
      if (url.empty()) {
        job->err = err;
      } else {
        // Stored at its own index, so the URL order follows the file even when chunks finish out
        // of order.
        job->urls[size_t(i)] = url;
        job->sent += int64_t(buf.size());
      }
      sent = job->sent;
    }
    {
      std::lock_guard lk(courierMu);
      // The max with 1 avoids division by zero for an empty file; 8 MiB sent of 10 MiB gives 0.8.
      if (curAttach == a) a->progress = double(sent) / double(std::max<int64_t>(a->size, 1));
    }
    courierRepaint();
  }
  CloseHandle(f);
}

// Opens the file once first so a missing file is reported before any worker starts, then blocks
// this thread until every worker has finished.
void uploadAttachment(const std::shared_ptr<attachment>& a) {
  HANDLE f = openRead(a->path);
  if (f == INVALID_HANDLE_VALUE) return setAttachErr(a, lastErrorText(GetLastError()));
  CloseHandle(f);
  int64_t n = chunksFor(a->size);
  auto job = std::make_shared<uploadJob>();
  job->urls.resize(size_t(n));
  // At most four workers, fewer for small files: 3 chunks start 3 workers. With n = 0 none start
  // and the wait returns at once.
  int workers = int(std::min<int64_t>(4, n));
  job->running = workers;
  for (int w = 0; w < workers; w++) goSafe("upload", [a, job, n] { uploadWorker(a, job, n); });
  {
    std::unique_lock lk(job->mu);
    job->cv.wait(lk, [&] { return job->running == 0; });
  }
  // A parcel replaced or cleared meanwhile ends here without error or message.
  if (!attachCurrent(a)) return;
  std::string err;
  {
    std::lock_guard lk(job->mu);
    err = job->err;
    // A worker that ended by a panic left its chunks unsent.
    for (auto& u : job->urls)
      if (u.empty() && err.empty()) err = L("unvollständig");
  }
  if (!err.empty()) return setAttachErr(a, L("Hochladen fehlgeschlagen") + std::string(": ") + err);
  bool ready = false;
  {
    std::lock_guard lk(courierMu);
    if (curAttach == a) {
      // The URLs, the finished state and progress 1 are published only if this is still the
      // current parcel.
      a->urls = job->urls;
      a->uploading = false;
      a->progress = 1;
      ready = true;
    }
  }
  if (!ready) return;
  sayLater(L("Päckchen ist bereit – wirf mich zu jemandem!"), 3s);
  courierRepaint();
}

// Absent, null or non-string values give ""; strings are cut to maxBytes.
std::string textField(const json& j, const char* key, size_t maxBytes) {
  const json* v = j.is_object() && j.contains(key) ? &j[key] : nullptr;
  return v && v->is_string() ? cutUtf8(v->get<std::string>(), maxBytes) : "";
}

}  // namespace

std::string newFileID() { return randHex(8); }

// Uses binary units. For example, 500 gives "500 B", 1536 gives "1 KB" and 1048576 gives "1.0 MB".
std::string humanSize(int64_t n) {
  char buf[48];
  if (n >= (int64_t(1) << 20))
    snprintf(buf, sizeof buf, "%.1f MB", double(n) / 1048576.0);
  else if (n < 1024)
    snprintf(buf, sizeof buf, "%d B", int(n));
  else
    snprintf(buf, sizeof buf, "%d KB", int(n / 1024));
  return buf;
}

// Returns a copy, so callers read the fields without courierMu.
std::optional<attachment> getAttach() {
  std::lock_guard lk(courierMu);
  if (!curAttach) return std::nullopt;
  return *curAttach;
}

void courierRepaint() {
  sessionState.changed();
  if (HWND w = settingsHwnd) InvalidateRect(w, nullptr, FALSE);
}

// A blank note creates no parcel. Clearing the note drops the parcel when it has no file and no
// firework either.
void attachNote(const std::string& text) {
  std::string note = trimSpace(text);
  {
    std::lock_guard lk(courierMu);
    if (!curAttach && note.empty()) return;
    if (!curAttach) curAttach = newParcel();
    curAttach->note = note;
    if (curAttach->note.empty() && curAttach->path.empty() && !curAttach->firework) curAttach.reset();
  }
  sessionState.changed();
}

// Turning the firework on may create a parcel. Turning it off drops a parcel that holds nothing
// else.
void toggleFirework() {
  bool on = false;
  {
    std::lock_guard lk(courierMu);
    if (!curAttach) curAttach = newParcel();
    curAttach->firework = !curAttach->firework;
    on = curAttach->firework;
    if (!on && curAttach->note.empty() && curAttach->path.empty()) curAttach.reset();
  }
  if (on) sayLater(L("Eine Rakete! Die zünde ich beim Empfänger."), 2500ms);
  courierRepaint();
}

void setAttachTarget(const std::string& memberId) {
  {
    std::lock_guard lk(courierMu);
    if (!curAttach) return;
    curAttach->target = memberId;
  }
  courierRepaint();
}

// Steps through the other online members with wrap-around. With 3 members and an unknown target,
// step +1 gives index 0, while step -1 first sets b to 0 and then gives (3 + (-1) % 3) % 3 = 2.
void cycleAttachTarget(int step) {
  auto a = getAttach();
  std::vector<teamMember> online = onlineOthers();
  if (!a || online.empty()) return;
  int n = int(online.size()), b = -1;
  for (int i = 0; i < n; i++)
    if (online[size_t(i)].id == a->target) b = i;
  if (b == -1 && step < 0) b = 0;
  int i = (n + (b + step) % n) % n;
  setAttachTarget(online[size_t(i)].id);
}

// The checks run in order: an existing non-directory path, the size limit, then team membership;
// each failure only toasts.
void attachFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA d{};
  if (path.empty() || !GetFileAttributesExW(u16(path).c_str(), GetFileExInfoStandard, &d) ||
      (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    updToast(L("Das ist keine Datei."), colErr);
    return;
  }
  int64_t size = (int64_t(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
  if (size > kAttachMax) {
    updToast(L("Die Datei ist zu groß") + std::string(" (max. ") + humanSize(kAttachMax) + ").", colErr);
    return;
  }
  if (!inTeam()) {
    updToast(L("Dateien rüberwerfen geht nur in einem Team."), colWarn);
    return;
  }
  // A new record replaces the old one and carries over its note, firework and target. The old
  // upload sees that it is no longer current and stops.
  auto a = newParcel();
  {
    std::lock_guard lk(courierMu);
    if (curAttach) {
      a->note = curAttach->note;
      a->firework = curAttach->firework;
      a->target = curAttach->target;
    }
    a->path = path;
    size_t cut = path.find_last_of("\\/");
    a->name = cut == std::string::npos ? path : path.substr(cut + 1);
    a->size = size;
    a->uploading = true;
    curAttach = a;
  }
  onGUI([] {
    setEmotion("sparkle", 1500ms);
    say(L("Ein Päckchen! Ich pack's ein."), 2500ms);
  });
  sessionState.changed();
  // The upload runs off this thread; the parcel stays uploading until uploadAttachment publishes a
  // result or setAttachErr records an error.
  goSafe("upload", [a] { uploadAttachment(a); });
}

void clearAttach() {
  {
    std::lock_guard lk(courierMu);
    curAttach.reset();
  }
  sessionState.changed();
}

// Returns {url, ""} on success or {"", error}. A refusal of the server address is returned before
// any request is made.
std::pair<std::string, std::string> putChunk(const std::string& fileID, int64_t index, const std::string& bytes) {
  std::string base = teamServer();
  if (std::string why = teamServerRefusal(base); !why.empty()) return {"", why};
  Config c = getCfg();
  HttpRequest r;
  r.method = "POST";
  r.url = base + "/api/team?" +
          urlQuery({{"fileId", fileID}, {"index", std::to_string(index)}, {"memberId", c.teamMemberId},
                    {"teamId", c.teamId}});
  r.headers = {{"Content-Type", "application/octet-stream"},
               {"X-Token", teamToken()},
               {"User-Agent", "Orvisk/" + appVersion}};
  r.body = bytes;
  r.timeoutMs = 180000;
  r.maxBytes = 64 << 10;
  // The token must not follow a redirect to another host.
  r.followRedirects = false;
  std::string err;
  // Up to three attempts, waiting 1 s, 2 s and 3 s after the failed ones.
  for (int attempt = 1; attempt <= 3; attempt++) {
    HttpResponse res = httpDo(r);
    if (!res.ok()) {
      err = res.error;
    } else {
      json j = parseJsonIn(res.body, "chunk", r.maxBytes);
      std::string url = textField(j, "url", 4096);
      const json* ok = j.is_object() && j.contains("ok") ? &j["ok"] : nullptr;
      // Success needs ok to be literally true and a non-empty url; anything else is an error.
      if (ok && ok->is_boolean() && ok->get<bool>() && !url.empty()) return {url, ""};
      // A body that is not a JSON object is reported by its HTTP status.
      if (!j.is_object())
        err = "HTTP " + std::to_string(res.status);
      else
        err = oneLine(textField(j, "error", 2048), 200);
    }
    courierServices().sleep(std::chrono::seconds(attempt));
  }
  return {"", err};
}

// The second value says whether the throw may go ahead: false only while the file is still
// uploading. Otherwise the parcel is taken out of curAttach, so it is sent at most once.
std::pair<std::optional<attachment>, bool> takeAttachForThrow() {
  std::optional<attachment> a = getAttach();
  if (!a) return {std::nullopt, true};
  if (a->uploading) {
    char buf[200];
    // %% prints a literal percent sign, so a progress of 0.42 shows as 42 %.
    snprintf(buf, sizeof buf, L("Das Päckchen wird noch gepackt (%d %%) – gleich noch mal werfen."),
             int(a->progress * 100));
    updToast(buf, colWarn);
    return {std::nullopt, false};
  }
  clearAttach();
  // After a failed upload the note and firework still travel without the file; with neither left,
  // the throw carries no parcel.
  if (!a->err.empty()) {
    if (a->note.empty() && !a->firework) return {std::nullopt, true};
    a->path.clear();
    a->name.clear();
    a->size = 0;
    a->urls.clear();
  }
  return {a, true};
}

// The firework rides along as "|x:fw" on the throw text. A note or file is first offered to the
// server off the GUI thread, and only on success does the throw carry "|f:" plus the fileID.
void sendThrowWith(const std::optional<attachment>& a, const std::string& throwText, const std::string& target) {
  if (!a) return teamQueueEventTo("throw", throwText, "", target);
  std::string text = throwText;
  if (a->firework) text += "|x:fw";
  if (a->note.empty() && a->name.empty()) return teamQueueEventTo("throw", text, "", target);
  attachment p = *a;
  goSafe("fileoffer", [p, text, target] {
    json req = {{"action", "fileoffer"}, {"fileId", p.fileID}, {"note", p.note}, {"name", p.name},
                {"size", p.name.empty() ? 0 : p.size}};
    req["urls"] = p.name.empty() ? json(nullptr) : json(p.urls);
    addCredentials(req);
    teamReply rep = teamCall(req);
    // If the offer fails the throw is still queued, just without the file reference.
    if (!rep.sent() || !rep.ok()) {
      updToast(L("Anhang konnte nicht verschickt werden."), colErr);
      teamQueueEventTo("throw", text, "", target);
      return;
    }
    teamQueueEventTo("throw", text + "|f:" + p.fileID, "", target);
    playCountN("courierRuns", 1);
    if (!p.name.empty()) playCount("package");
  });
}
