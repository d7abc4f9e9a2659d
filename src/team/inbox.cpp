// The receiving side of the courier: the inbox with its 15 s offer, the download of a parcel's
// chunks into Downloads\Brelvo Desktop Overlay, and the rules that keep what a team mate sends
// (a file name, chunk addresses, a size) from reaching anything unchecked.
#include "team/courier.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "base/config.h"
#include "base/files.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "base/wide.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "game/adventure.h"
#include "game/away.h"
#include "team/team.h"
#include "team/teamwin.h"
#include "web/release.h"
#include "web/update.h"
#include "web/webclient.h"
#include "win/clipboard.h"
#include "win/guard.h"
#include "win/http.h"
#include "win/idle.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/start.h"
#include "win/win32.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

using attThen = std::function<void(const std::string& note, const std::string& name)>;

struct attMetaT {
  std::string note, name;
  int64_t size = 0;
  bool loaded = false, ok = false;
  steadyTime at{};  // when it was asked for
  std::vector<attThen> waiting;  // until loaded: the callers that wait for the answer
};

std::vector<inboxItem> inboxList;             // under courierMu, arrival order
std::map<std::string, attMetaT> attMetaCache;  // under courierMu
std::map<std::string, steadyTime> parcelHolds;  // under courierMu: parcels on their way, until when

// The refusals since the last toast, and the away card's lines of this absence.
struct refusalTally {
  steadyStamp toldAt;
  size_t untold = 0;
  std::string from, fromID;  // the sender of the first untold one
  bool oneSender = true;     // every untold one is fromID's
  std::set<std::string> awayNoted;  // member ids
  bool awayMoreNoted = false;
};
refusalTally refusals;  // under courierMu

constexpr auto kOfferFor = 15s;
// The longest wait for one chunk of a parcel.
constexpr auto kChunkWait = 300s;
// A parcel waits for an absent user this long at most; a flood never piles up for good.
constexpr auto kInboxKeep = 30min;
// Details of parcels seen by visits and throws, kept for a while and only so many.
constexpr auto kMetaKeep = 10min;
constexpr size_t kMetaMax = 64;
// Callers that wait for one parcel's details at most; more go on without them.
constexpr size_t kMetaWaitersMax = 8;
// Refusals are told in one toast a minute at most: a flood is no flood of toasts, and what it
// crowds out is still counted in the next.
constexpr auto kRefusalToastEvery = 60s;
// Senders whose refusals go on the away card by name; a line for all further ones follows, so a
// flood of senders leaves room for the card's other notes.
constexpr size_t kAwayRefusalLines = 3;
// More parcels on their way than planes, guests and lookups the throw limits let through at once.
constexpr size_t kHoldsMax = 64;
constexpr int64_t kUnknownChunkMax = int64_t(256) << 20;
constexpr size_t kNoteMax = 4096, kNameMax = 1024, kURLMax = 2048;
constexpr int kNumberingMax = 1000;
// UTF-16 units of a received name at most: with " (1000)" and the partial mark within Windows' 255.
constexpr size_t kNameUnitsMax = 200;

// A parcel id as this program makes them: 16 lowercase hex digits.
bool fileIDOK(const std::string& id) {
  return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// A "fileget" reply, read by type and bound; ok false when it failed or does not hold together.
struct fileInfo {
  bool ok = false;
  bool bad = false;  // a size or address list that no parcel of this program has
  std::string note, name;
  int64_t size = 0;
  bool sized = false;  // the reply names a size (0 is an empty file); without one it is unknown
  std::vector<std::string> urls;
};

fileInfo readFileInfo(const json& j) {
  fileInfo f;
  auto str = [&](const char* k, size_t max) {
    return j.contains(k) && j[k].is_string() ? cutUtf8(j[k].get<std::string>(), max) : "";
  };
  f.note = str("note", kNoteMax);
  f.name = str("name", kNameMax);
  if (j.contains("size") && j["size"].is_number()) {
    double s = j["size"].get<double>();
    if (s < 0 || s > double(kAttachMax) || s != double(int64_t(s)))
      f.bad = true;
    else
      f.size = int64_t(s), f.sized = true;
  }
  if (j.contains("urls") && j["urls"].is_array()) {
    if (j["urls"].size() > kChunksMax) f.bad = true;
    for (const auto& u : j["urls"]) {
      if (f.bad || !u.is_string() || u.get_ref<const std::string&>().size() > kURLMax) {
        f.bad = true;
        break;
      }
      f.urls.push_back(u.get<std::string>());
    }
  }
  f.ok = true;
  return f;
}

fileInfo fileGet(const std::string& id) {
  json req = {{"action", "fileget"}, {"fileId", id}};
  addCredentials(req);
  teamReply rep = teamCall(req);
  if (!rep.sent() || !rep.ok()) return {};
  return readFileInfo(rep.body);
}

void setEntry(const std::string& id, const std::function<void(inboxItem&)>& f) {
  {
    std::lock_guard lk(courierMu);
    for (auto it = inboxList.rbegin(); it != inboxList.rend(); ++it)
      if (it->fileID == id) {
        f(*it);
        break;
      }
  }
  sessionState.changed();
}

std::wstring zoneText() {
  return u16("[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=" + webServiceBase() + "/\r\n");
}

// Whether the file's volume keeps named streams. Elsewhere "name:Zone.Identifier" would not be a
// stream of the file (Wine makes a file of that name beside it), so no mark is written there.
bool namedStreams(const std::string& path) {
  HANDLE f = CreateFileW(u16(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD flags = 0;
  BOOL ok = GetVolumeInformationByHandleW(f, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
  CloseHandle(f);
  return ok && (flags & FILE_NAMED_STREAMS);
}

// The web mark of a received file; a volume without streams keeps the file as is.
void writeZone(const std::string& path) {
  if (!namedStreams(path)) return;
  HANDLE z = CreateFileW(u16(path + ":Zone.Identifier").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (z == INVALID_HANDLE_VALUE) return;
  std::string body = u8(zoneText());
  DWORD put = 0;
  WriteFile(z, body.data(), DWORD(body.size()), &put, nullptr);
  CloseHandle(z);
}

// The checks a parcel's details pass before anything is fetched.
std::string parcelFault(const fileInfo& f) {
  if (f.bad) return "ungültig";
  if (f.name.empty() || f.urls.empty()) return "keine Datei";
  if (f.sized && int64_t(f.urls.size()) > chunksFor(f.size)) return "zu viele Teile";
  for (const auto& u : f.urls)
    if (!attachmentURLOK(u)) return "Adresse abgelehnt";
  return "";
}

// Streams every chunk into the file; "" when all arrived and agree with the offered size.
std::string fetchChunks(HANDLE file, const std::string& id, const fileInfo& f) {
  int64_t done = 0;
  steadyStamp last;
  auto report = [&](std::optional<double> v) {
    setEntry(id, [v, now = steadyNow()](inboxItem& e) {
      e.moved = now;
      if (v) e.prog = *v;
    });
    courierRepaint();
  };
  for (size_t i = 0; i < f.urls.size(); i++) {
    HttpRequest r;
    r.url = blobFetchURL(f.urls[i]);
    r.headers = {{"User-Agent", pemmiAgent()}};
    r.timeoutMs = int(std::chrono::milliseconds(kChunkWait).count());
    r.followRedirects = false;
    // One byte beyond the offer is room enough to tell a longer body.
    int64_t room = f.sized ? f.size - done + 1 : std::min(kUnknownChunkMax, kAttachMax - done);
    r.maxBytes = size_t(std::max<int64_t>(room, 0));
    std::string werr;
    // An error reply's body lands in the file too; the failure below deletes it.
    auto sink = [&](std::string_view piece) {
      DWORD put = 0;
      if (!WriteFile(file, piece.data(), DWORD(piece.size()), &put, nullptr) || put != piece.size()) {
        werr = lastErrorText(GetLastError());
        return false;
      }
      done += int64_t(piece.size());
      steadyTime now = steadyNow();
      if (longerAgo(last, now, 100ms)) {
        last = now;
        report(f.size > 0 ? std::optional(std::min(1.0, double(done) / double(f.size))) : std::nullopt);
      }
      return true;
    };
    HttpResponse res = httpStream(r, sink);
    if (!werr.empty()) return werr;
    if (!res.ok()) return res.error;
    if (res.status != 200) return "HTTP " + std::to_string(res.status);
    if (f.sized && done > f.size) return "zu groß";
    if (f.size <= 0) report(double(i + 1) / double(f.urls.size()));
  }
  if (f.sized && done != f.size) return "zu klein";
  return "";
}

// The partial files of downloads, recorded in the configuration folder while they exist: what a
// run leaves when it ends early stays listed, and the next start removes exactly that.
std::mutex partialMu;
std::set<std::string> partialsLeft, partialsNow;  // under partialMu: an earlier run's, this run's
bool partialsRead = false;

std::string partialRecord() { return configDir() + "\\partial-downloads.txt"; }

// Under partialMu.
void readPartials() {
  if (partialsRead) return;
  partialsRead = true;
  auto body = readWholeFile(partialRecord(), nullptr, size_t(64) << 10);
  if (!body) return;
  std::string dir = downloadsDir() + "\\";
  for (size_t at = 0; at < body->size();) {
    size_t end = body->find('\n', at);
    if (end == std::string::npos) end = body->size();
    std::string p = body->substr(at, end - at);
    at = end + 1;
    if (partialsNow.count(p)) continue;
    // Only a partial file directly in the folder of received files, whatever the record says.
    std::string rest = p.substr(std::min(p.size(), dir.size()));
    if (equalsNoCase(p.substr(0, dir.size()), dir) && rest.find_first_of("\\/:") == std::string::npos &&
        endsWithNoCase(rest, kPartialSuffix) && rest.size() > std::string_view(kPartialSuffix).size())
      partialsLeft.insert(p);
  }
}

// Under partialMu.
void writePartials() {
  std::string body;
  for (const auto* set : {&partialsLeft, &partialsNow})
    for (const auto& p : *set) body += p + "\n";
  if (body.empty())
    DeleteFileW(u16(partialRecord()).c_str());
  else if (!replaceFileOK(partialRecord(), body))
    logf("Liste der angefangenen Downloads konnte nicht geschrieben werden");
}

void notePartial(const std::string& path, bool exists) {
  std::lock_guard lk(partialMu);
  readPartials();
  if (exists)
    partialsNow.insert(path);
  else
    partialsNow.erase(path);
  writePartials();
}

// The name a received file is saved under: the shown name made safe, never with the partial
// mark at its end (the start-up cleanup must never take a complete file for a partial one).
std::string savedName(const std::string& shown) {
  std::string name = safeFileName(shown);
  if (endsWithNoCase(name, kPartialSuffix)) name += "_";
  return name;
}

// Downloads the parcel the card showed as shown: the user accepted that name and size (and with
// the name, its warning), so a reply that now names another is refused.
void download(const std::string& id, const inboxItem& shown) {
  fileInfo f = fileGet(id);
  if (!f.ok) {
    setEntry(id, [](inboxItem& e) {
      e.err = L("Der Anhang ist nicht mehr verfügbar.");
      e.saving = false;
    });
    return;
  }
  auto failed = [&](const std::string& why) {
    logf("Download von %s abgebrochen: %s", id.c_str(), why.c_str());
    setEntry(id, [](inboxItem& e) {
      e.err = L("Herunterladen fehlgeschlagen.");
      e.saving = false;
    });
  };
  if (std::string why = parcelFault(f); !why.empty()) return failed(why);
  std::string name = savedName(shown.name);
  if (savedName(plainText(f.name)) != name) return failed("der Name ist nicht mehr der angezeigte");
  if (f.size != shown.size)
    return failed("die Größe ist nicht mehr die angezeigte (" + std::to_string(f.size) + " statt " +
                  std::to_string(shown.size) + " B)");
  std::string dir = downloadsDir();
  std::error_code ec;  // a folder that cannot be made shows when the file is created
  std::filesystem::create_directories(std::filesystem::u8path(dir), ec);
  // The bytes go to a partial file beside the final one, which gets its name only when complete:
  // an interrupted download never leaves a half file under a name that runs or opens.
  createdFile part = createUnique(dir, name + kPartialSuffix);
  if (part.h == INVALID_HANDLE_VALUE) {
    updToast(part.error, colErr);
    setEntry(id, [](inboxItem& e) { e.saving = false; });
    return;
  }
  notePartial(part.path, true);
  std::string err = fetchChunks(part.h, id, f);
  CloseHandle(part.h);
  createdFile out;
  if (err.empty()) out = renameUnique(part.path, dir, name);
  if (!err.empty() || out.path.empty()) {
    DeleteFileW(u16(part.path).c_str());
    notePartial(part.path, false);
    if (err.empty()) updToast(out.error, colErr);
    return failed(err.empty() ? out.error : err);
  }
  notePartial(part.path, false);
  writeZone(out.path);
  fileDone(id);
  removeInbox(id);
  size_t cut = out.path.find_last_of('\\');
  updToast(L("Gespeichert:") + std::string(" ") + out.path.substr(cut + 1), colOk);
  courierServices().reveal(out.path);
}

void realReveal(const std::string& path) {
  // End-to-end tests read the command from the file ORVISK_REVEAL_LOG names, under the test
  // switch only, instead of an Explorer window left open on the test desktop.
  static const std::string log = testSwitchOn() ? envVar(L"ORVISK_REVEAL_LOG") : "";
  if (!log.empty()) {
    replaceFileOK(log, u8(explorerSelectCmd(path)));
    return;
  }
  wchar_t win[MAX_PATH];
  UINT n = GetWindowsDirectoryW(win, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  std::wstring exe = std::wstring(win, n) + L"\\explorer.exe";
  std::wstring cmd = explorerSelectCmd(path);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (startProcess([&] {
        return CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
      })) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}

bool superscriptDigit(uint32_t cp) { return cp == 0xB9 || cp == 0xB2 || cp == 0xB3; }

// The courier's lookups and reports ("fileget", "filedone") of what mates send: a few workers, a
// bounded queue, the same parcel asked for once.
taskQueue& courierTasks() {
  static taskQueue& q = *new taskQueue("courier", 2, 32);
  return q;
}

// Under courierMu: old details go, and the cache never holds more than kMetaMax.
void pruneMeta(steadyTime now) {
  for (auto it = attMetaCache.begin(); it != attMetaCache.end();)
    it = it->second.loaded && now - it->second.at > kMetaKeep ? attMetaCache.erase(it) : std::next(it);
  while (attMetaCache.size() > kMetaMax) {
    auto oldest = attMetaCache.end();
    for (auto it = attMetaCache.begin(); it != attMetaCache.end(); ++it)
      if (it->second.loaded && (oldest == attMetaCache.end() || it->second.at < oldest->second.at)) oldest = it;
    if (oldest == attMetaCache.end()) break;
    attMetaCache.erase(oldest);
  }
}

// Stores a parcel's details and answers everyone who waits for them. Without a reply (none could
// be asked for) nothing is kept, so the next caller asks again.
void answerMeta(const std::string& id, const std::optional<fileInfo>& f) {
  std::vector<attThen> waiting;
  std::string note, name;
  {
    std::lock_guard lk(courierMu);
    auto it = attMetaCache.find(id);
    if (it == attMetaCache.end()) return;
    attMetaT& m = it->second;
    waiting.swap(m.waiting);
    if (!f) {
      attMetaCache.erase(it);
    } else {
      m.ok = f->ok;
      if (f->ok) {
        m.note = f->note;
        m.name = f->name;
        m.size = f->size;
      }
      m.loaded = true;
      note = m.note;
      name = m.name;
    }
  }
  if (HWND w = visitState.wnd) InvalidateRect(w, nullptr, FALSE);
  for (const auto& then : waiting) then(note, name);
}

// The inbox entry's details: the countdown of its card starts when it can show.
void fillEntry(const std::string& id, const fileInfo& f) {
  setEntry(id, [&](inboxItem& e) {
    // The sender stays the team member the event came from: a name in the reply is not trusted.
    if (!f.ok) {
      e.err = L("Der Anhang ist nicht mehr verfügbar.");
    } else {
      // What is drawn of a mate's parcel: no overrides that turn "exe.txt" into "txt.exe".
      e.note = plainText(f.note);
      e.name = plainText(f.name);
      e.size = f.size;
    }
    e.loaded = true;
    e.arrived = steadyNow();
  });
}

// The toast of the refusals not yet told, once their minute is up. A user back at the computer
// starts the next absence's away lines afresh.
void tellRefusals(bool away) {
  std::string text;
  {
    std::lock_guard lk(courierMu);
    if (!away) refusals.awayNoted.clear(), refusals.awayMoreNoted = false;
    steadyTime now = steadyNow();
    if (refusals.untold == 0 || (refusals.toldAt && now - *refusals.toldAt < kRefusalToastEvery)) return;
    std::string n = std::to_string(refusals.untold);
    if (refusals.untold == 1)
      text = fillArgs(L("Post von %s konnte nicht angenommen werden – zu viel auf einmal."), {refusals.from});
    else if (refusals.oneSender)
      text = fillArgs(L("%d Päckchen von %s konnten nicht angenommen werden – zu viel auf einmal."),
                      {n, refusals.from});
    else
      text = fillArgs(L("%d Päckchen konnten nicht angenommen werden – zu viel auf einmal."), {n});
    refusals.untold = 0;
    refusals.toldAt = now;
  }
  updToast(text, colWarn);
}

}  // namespace

courierEnv& courierServices() {
  static courierEnv env{
      [] { return idleFor(); },
      realReveal,
      [](const std::string& text) { setClipboard(text); },
      [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); },
  };
  return env;
}

void addInbox(const std::string& id, const std::string& sender, const std::string& senderID) {
  if (!fileIDOK(id)) return;
  std::string from = oneLine(sender, kTeamTextMax);
  // An absent user finds a few more of one mate's parcels waiting: what came meanwhile is not
  // refused unseen.
  size_t perSender = courierServices().idle() >= kAwayIdle ? kInboxPerSenderAway : kInboxPerSender;
  std::optional<fileInfo> known;
  std::string full;
  {
    std::lock_guard lk(courierMu);
    // Arrived: the entry holds an update from here, or the parcel is refused.
    parcelHolds.erase(id);
    size_t fromSender = 0;
    for (const auto& e : inboxList) {
      if (e.fileID == id) return;
      if (e.fromID == senderID) fromSender++;
    }
    // A mate who sends parcel after parcel fills no more than a few places; mates are told apart
    // by their member id, as many may keep the same name.
    if (inboxList.size() >= kInboxMax)
      full = "Eingang voll";
    else if (fromSender >= perSender)
      full = "schon " + std::to_string(perSender) + " Päckchen dieses Absenders im Eingang";
    if (full.empty()) {
      inboxItem e;
      e.fileID = id;
      e.from = from;
      e.fromID = senderID;
      e.arrived = e.added = steadyNow();
      // Details a plane or a guest already fetched are not asked for again.
      if (auto m = attMetaCache.find(id); m != attMetaCache.end() && m->second.loaded && m->second.ok) {
        known.emplace();
        known->ok = true;
        known->note = m->second.note;
        known->name = m->second.name;
        known->size = m->second.size;
      }
      inboxList.push_back(e);
    }
  }
  if (!full.empty()) return refuseParcel(id, from, senderID, full);
  awayPost(from, L("Post (wartet im Overlay)"));
  playSoundOpt("visit", false);
  if (known) return fillEntry(id, *known);
  if (courierTasks().post([id] { fillEntry(id, fileGet(id)); })) return;
  removeInbox(id);
  refuseParcel(id, from, senderID, "Warteschlange des Kuriers voll");
}

void refuseParcel(const std::string& id, const std::string& from, const std::string& fromID, const std::string& why) {
  logf("Post %s von Mitglied %s nicht angenommen: %s", oneLine(id, 40).c_str(), oneLine(fromID, 40).c_str(),
       why.c_str());
  // The toast alone would go unseen by an absent user: the away card keeps each sender's refusal
  // once as well.
  bool away = courierServices().idle() >= kAwayIdle;
  bool byName = false, further = false;
  {
    std::lock_guard lk(courierMu);
    if (refusals.untold++ == 0) {
      refusals.from = from;
      refusals.fromID = fromID;
      refusals.oneSender = true;
    } else if (fromID != refusals.fromID) {
      refusals.oneSender = false;
    }
    if (away && !refusals.awayNoted.count(fromID)) {
      if (refusals.awayNoted.size() < kAwayRefusalLines)
        byName = refusals.awayNoted.insert(fromID).second;
      else if (!refusals.awayMoreNoted)
        further = refusals.awayMoreNoted = true;
    }
  }
  if (byName) awayPost(from, L("nicht angenommen (zu viel auf einmal)"));
  if (further) awayNote(L("Auch Post weiterer Teammitglieder: nicht angenommen (zu viel auf einmal)"));
  tellRefusals(away);
}

void holdForParcel(const std::string& id, std::chrono::seconds bound) {
  steadyTime now = steadyNow();
  std::lock_guard lk(courierMu);
  std::erase_if(parcelHolds, [&](const auto& h) { return h.second <= now; });
  if (parcelHolds.size() < kHoldsMax || parcelHolds.count(id)) parcelHolds[id] = now + bound;
}

void releaseParcel(const std::string& id) {
  std::lock_guard lk(courierMu);
  parcelHolds.erase(id);
}

void forgetParcelTallies() {
  std::lock_guard lk(courierMu);
  parcelHolds.clear();
  refusals = {};
}

void removeInbox(const std::string& id) {
  {
    std::lock_guard lk(courierMu);
    auto it = std::find_if(inboxList.begin(), inboxList.end(), [&](const inboxItem& e) { return e.fileID == id; });
    if (it != inboxList.end()) inboxList.erase(it);
  }
  sessionState.changed();
}

std::vector<inboxItem> inboxCopy() {
  std::lock_guard lk(courierMu);
  return inboxList;
}

std::vector<inboxItem> inboxSaving() {
  std::vector<inboxItem> out;
  std::lock_guard lk(courierMu);
  for (const auto& e : inboxList)
    if (e.saving) out.push_back(e);
  return out;
}

bool inboxBusy() {
  std::lock_guard lk(courierMu);
  return std::any_of(inboxList.begin(), inboxList.end(), [](const inboxItem& e) { return e.saving; });
}

bool inboxInUse() {
  if (promptItem()) return true;
  steadyTime now = steadyNow();
  std::lock_guard lk(courierMu);
  if (std::any_of(parcelHolds.begin(), parcelHolds.end(), [&](const auto& h) { return now < h.second; })) return true;
  return std::any_of(inboxList.begin(), inboxList.end(), [&](const inboxItem& e) {
    return (e.saving && now - e.moved < kChunkWait) || (!e.loaded && now - e.added < kDetailsWait);
  });
}

std::optional<inboxItem> promptItem() {
  steadyTime now = steadyNow();
  std::lock_guard lk(courierMu);
  for (auto it = inboxList.rbegin(); it != inboxList.rend(); ++it)
    if (it->loaded && it->err.empty() && now - it->arrived < kOfferFor) return *it;
  return std::nullopt;
}

bool acceptPrompt() {
  auto e = promptItem();
  if (!e) return false;
  if (!e->name.empty()) {
    saveInbox(e->fileID);
  } else {
    courierServices().clipboard(e->note);
    updToast(L("Notiz kopiert."), colOk);
    declineInbox(e->fileID);
  }
  return true;
}

bool declinePrompt() {
  auto e = promptItem();
  if (!e) return false;
  declineInbox(e->fileID);
  return true;
}

void expireInbox() {
  steadyTime now = steadyNow();
  std::chrono::milliseconds idleTime = courierServices().idle();
  bool idle = idleTime > 60s;
  std::vector<std::string> gone;
  {
    std::lock_guard lk(courierMu);
    for (auto& e : inboxList) {
      if (!e.loaded || e.saving) continue;
      // While the user is away the 15 s start again, up to the time a parcel waits at most.
      if (now - e.added > kInboxKeep)
        gone.push_back(e.fileID);
      else if (idle)
        e.arrived = now;
      else if (now - e.arrived > kOfferFor)
        gone.push_back(e.fileID);
    }
  }
  for (const auto& id : gone) declineInbox(id);
  if (!gone.empty()) updToast(L("Post nicht angenommen – automatisch abgelehnt."), colDim);
  tellRefusals(idleTime >= kAwayIdle);
}

void fileDone(const std::string& id) {
  json req = {{"action", "filedone"}, {"fileId", id}};
  addCredentials(req);
  courierTasks().post([req] { teamCall(req); }, "done:" + id);
}

void declineInbox(const std::string& id) {
  fileDone(id);
  removeInbox(id);
}

void saveInbox(const std::string& id) {
  inboxItem shown;
  {
    std::lock_guard lk(courierMu);
    auto it = std::find_if(inboxList.rbegin(), inboxList.rend(), [&](const inboxItem& e) { return e.fileID == id; });
    if (it == inboxList.rend() || it->saving) return;
    it->saving = true;
    it->moved = steadyNow();
    it->err.clear();
    shown = *it;
  }
  sessionState.changed();
  goSafe("download", [id, shown] { download(id, shown); });
}

void lookupAtt(const std::string& id, attThen then) {
  if (!fileIDOK(id)) {
    if (then) then("", "");
    return;
  }
  std::optional<std::pair<std::string, std::string>> ready;
  {
    std::lock_guard lk(courierMu);
    pruneMeta(steadyNow());
    auto it = attMetaCache.find(id);
    if (it == attMetaCache.end()) {
      attMetaT& m = attMetaCache[id];
      m.at = steadyNow();
      if (then) m.waiting.push_back(std::move(then));
    } else if (it->second.loaded) {
      ready.emplace(it->second.note, it->second.name);
    } else {
      // Asked for already: this caller waits for the same answer (the same parcel thrown twice).
      if (it->second.waiting.size() >= kMetaWaitersMax) ready.emplace();
      else if (then) it->second.waiting.push_back(std::move(then));
      if (!ready) return;
    }
  }
  if (ready) {
    if (then) then(ready->first, ready->second);
    return;
  }
  if (courierTasks().post([id] { answerMeta(id, fileGet(id)); })) return;
  // The queue refused (and logged it): whoever waits goes on without the details.
  answerMeta(id, std::nullopt);
}

void prefetchAtt(const std::string& id) { lookupAtt(id, nullptr); }

std::pair<std::string, std::string> getAttMeta(const std::string& id) {
  std::lock_guard lk(courierMu);
  auto it = attMetaCache.find(id);
  if (it == attMetaCache.end()) return {"", ""};
  return {it->second.note, it->second.name};
}

std::string downloadsDir() {
  std::string home = envVar(L"USERPROFILE");
  return home + "\\Downloads\\Brelvo Desktop Overlay";
}

std::string safeFileName(const std::string& in) {
  std::string s = fixUTF8(cutUtf8(in, 64 << 10));
  std::vector<uint32_t> cps;
  std::vector<std::string> chars;
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8Len(s, i);
    std::string ch = s.substr(i, n);
    i += n;
    uint32_t cp = decodeCodePoint(ch);
    // What the card drops of a name is dropped here too: the saved name has nothing the shown one lacks.
    if (isFormatChar(cp)) continue;
    if (isControlChar(cp) || (cp < 0x80 && std::string_view("<>:\"/\\|?*").find(char(cp)) != std::string_view::npos))
      ch = "_";
    chars.push_back(ch);
  }
  auto trim = [&] {
    while (!chars.empty() && (chars.back() == "." || chars.back() == " ")) chars.pop_back();
    size_t lead = 0;
    while (lead < chars.size() && chars[lead] == " ") lead++;
    chars.erase(chars.begin(), chars.begin() + ptrdiff_t(lead));
  };
  trim();
  if (chars.size() > 150) {
    auto dot = std::find(chars.rbegin(), chars.rend(), ".");
    std::vector<std::string> ext;
    if (dot != chars.rend()) {
      ext.assign(dot.base() - 1, chars.end());
      size_t bytes = 0;
      for (const auto& c : ext) bytes += c.size();
      if (bytes > 20) ext.clear();
    }
    chars.resize(150 - ext.size());
    chars.insert(chars.end(), ext.begin(), ext.end());
    // A cut may end on a blank or a dot again, which Windows would drop from the name.
    trim();
  }
  // The file system counts UTF-16 units (255 a name): a character beyond the BMP takes two. The
  // stem is cut further so that numbering and the partial mark still fit.
  auto units = [](const std::string& c) { return c.size() == 4 ? size_t(2) : size_t(1); };
  size_t total = 0;
  for (const auto& c : chars) total += units(c);
  if (total > kNameUnitsMax) {
    auto dot = std::find(chars.rbegin(), chars.rend(), ".");
    size_t extLen = dot == chars.rend() ? 0 : size_t(dot - chars.rbegin()) + 1;
    size_t extUnits = 0;
    for (size_t i = chars.size() - extLen; i < chars.size(); i++) extUnits += units(chars[i]);
    if (extUnits > 20) extLen = 0, extUnits = 0;  // no extension worth keeping
    std::vector<std::string> ext(chars.end() - ptrdiff_t(extLen), chars.end());
    chars.resize(chars.size() - extLen);
    while (!chars.empty() && total > kNameUnitsMax) {
      total -= units(chars.back());
      chars.pop_back();
    }
    chars.insert(chars.end(), ext.begin(), ext.end());
    trim();
  }
  std::string name;
  for (const auto& c : chars) name += c;
  if (name.empty() || name == "." || name == "..") return "datei";
  // Windows reads a device name before the first dot, trailing blanks and all, also with the
  // superscript digits ¹ ² ³ after COM and LPT.
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  std::string up = asciiLower(stem);
  std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  static const char* devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  bool device = std::any_of(std::begin(devices), std::end(devices), [&](const char* d) { return up == d; });
  if (!device && (up.rfind("COM", 0) == 0 || up.rfind("LPT", 0) == 0) && up.size() > 3) {
    std::string tail = up.substr(3);
    uint32_t cp = decodeCodePoint(tail);
    device = utf8Len(tail, 0) == tail.size() && ((cp >= '1' && cp <= '9') || superscriptDigit(cp));
  }
  return device ? "_" + name : name;
}

namespace {

std::pair<std::string, std::string> stemExt(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

std::string numbered(const std::string& folder, const std::string& stem, const std::string& ext, int n) {
  if (n == 1) return folder + "\\" + stem + ext;
  return folder + "\\" + stem + " (" + std::to_string(n) + ")" + ext;
}

// Tries "name", "name (2)", … until `take` gets one that no file has; any other failure ends the loop.
// `take` returns 0 on success, else the last error.
template <class Take>
createdFile firstFreeName(const std::string& folder, const std::string& name, Take take) {
  auto [stem, ext] = stemExt(safeFileName(name));
  createdFile out;
  for (int n = 1; n <= kNumberingMax; n++) {
    std::string p = numbered(folder, stem, ext, n);
    DWORD e = take(p, out);
    if (e == 0) {
      out.path = p;
      return out;
    }
    if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) {
      out.error = lastErrorText(e);
      return out;
    }
  }
  out.error = lastErrorText(ERROR_FILE_EXISTS);
  return out;
}

}  // namespace

std::string uniquePath(const std::string& folder, const std::string& name) {
  auto [stem, ext] = stemExt(safeFileName(name));
  for (int n = 1; n <= kNumberingMax; n++) {
    std::string p = numbered(folder, stem, ext, n);
    if (GetFileAttributesW(u16(p).c_str()) == INVALID_FILE_ATTRIBUTES) {
      DWORD e = GetLastError();
      if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return p;
    }
  }
  return "";
}

createdFile createUnique(const std::string& folder, const std::string& name) {
  return firstFreeName(folder, name, [](const std::string& p, createdFile& out) -> DWORD {
    HANDLE h = CreateFileW(u16(p).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    out.h = h;
    return 0;
  });
}

createdFile renameUnique(const std::string& from, const std::string& folder, const std::string& name) {
  return firstFreeName(folder, name, [&](const std::string& p, createdFile&) -> DWORD {
    // Without REPLACE_EXISTING: a file that took the name meanwhile is never overwritten.
    return MoveFileExW(u16(from).c_str(), u16(p).c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError();
  });
}

void removePartialDownloads() {
  std::lock_guard lk(partialMu);
  partialsRead = false;  // the record as it is now
  readPartials();
  for (auto it = partialsLeft.begin(); it != partialsLeft.end();) {
    bool gone = DeleteFileW(u16(*it).c_str()) || fileMissingError(GetLastError());
    it = gone ? partialsLeft.erase(it) : std::next(it);
  }
  writePartials();
}

bool isRiskyFile(const std::string& name) {
  static const char* risky[] = {
      ".js",   ".bat",  ".chm",  ".cmd",  ".com",  ".cpl",   ".dll",      ".exe",       ".hta",        ".img",
      ".inf",  ".iso",  ".jar",  ".jse",  ".lnk",  ".msc",   ".msi",      ".msp",       ".pif",        ".ps1",
      ".reg",  ".scf",  ".scr",  ".sys",  ".url",  ".vbe",   ".vbs",      ".vhd",       ".wsf",        ".wsh",
      ".xll",  ".appx", ".docm", ".msix", ".pptm", ".psd1",  ".psm1",     ".vhdx",      ".xlsm",       ".gadget",
      ".appref-ms", ".search-ms", ".appxbundle", ".library-ms", ".msixbundle", ".application", ".appinstaller",
      ".settingcontent-ms"};
  std::string safe = safeFileName(name);
  size_t slash = safe.find_last_of("\\/");
  size_t dot = safe.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = asciiLower(safe.substr(dot));
  return std::any_of(std::begin(risky), std::end(risky), [&](const char* r) { return ext == r; });
}

bool attachmentURLOK(const std::string& url) {
  if (url.size() > kURLMax || !startsWithNoCase(url, "https://")) return false;
  for (unsigned char c : url)
    if (c <= 32 || c == 127 || c == '\\') return false;
  std::string rest = url.substr(8);
  size_t end = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, end);
  if (authority.find('@') != std::string::npos) return false;
  std::string host = authority;
  if (size_t colon = host.rfind(':'); colon != std::string::npos) {
    std::string port = host.substr(colon + 1);
    if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    host.resize(colon);
  }
  host = asciiLower(host);
  const std::string& suffix = builtInTrust().blobSuffix;
  if (suffix.size() < 2 || host.size() <= suffix.size() || !endsWithNoCase(host, suffix)) return false;
  if (end == std::string::npos || rest[end] != '/') return false;
  std::string path = rest.substr(end, rest.find_first_of("?#", end) - end);
  return path.size() >= 4 && path.rfind("/co/", 0) == 0;
}

std::string blobFetchURL(const std::string& url) {
  std::string base = serviceBase("ORVISK_BLOB_BASE", "");
  if (base.empty()) return url;
  size_t path = url.find('/', 8);
  return base + (path == std::string::npos ? "/" : url.substr(path));
}

std::wstring explorerSelectCmd(const std::string& path) {
  // A Windows path holds no double quote, so the quoted path is one argument whatever its name.
  std::wstring p = u16(path);
  p.erase(std::remove(p.begin(), p.end(), L'"'), p.end());
  return L"explorer.exe /select,\"" + p + L"\"";
}
