// The courier: notes, fireworks and files between team mates. The one outgoing parcel and its
// chunked upload, the inbox of received parcels with their download, what the overlay shows of
// both, and the courier's menu rows. courierMu guards the parcel, the inbox and the details cache;
// it is never held during file or network work.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "kit/panel.h"

struct painter;

extern std::mutex courierMu;

// ---- the outgoing parcel ----

inline constexpr int64_t kChunkSize = int64_t(4) << 20;
inline constexpr int64_t kAttachMax = int64_t(500) << 20;  // 500 MB, MB = 1,048,576 bytes
// Chunks of a file of that size: at least one (an empty file is one empty chunk).
inline int64_t chunksFor(int64_t size) { return size <= 0 ? 1 : (size + kChunkSize - 1) / kChunkSize; }
// The most chunk addresses a parcel can have.
inline constexpr size_t kChunksMax = size_t((kAttachMax + kChunkSize - 1) / kChunkSize);

struct attachment {
  std::string note;  // trimmed, at most 300 characters
  std::string path;  // empty without a file
  std::string name;
  int64_t size = 0;
  std::string fileID;             // 16 lowercase hex digits
  std::vector<std::string> urls;  // one per chunk, filled when the upload has finished
  bool uploading = false;
  double progress = 0;
  std::string err;
  bool firework = false;
  std::string target;  // member id of the chosen recipient
};

std::string newFileID();
// "1.5 MB", "12 KB", "800 B" (MB = 1,048,576 bytes).
std::string humanSize(int64_t n);
std::optional<attachment> getAttach();
void attachNote(const std::string& text);
void attachFile(const std::string& path);
void toggleFirework();
void setAttachTarget(const std::string& memberId);
void cycleAttachTarget(int step);
void clearAttach();
// Called just before a throw: (parcel or none, go-ahead).
std::pair<std::optional<attachment>, bool> takeAttachForThrow();
// Offers the parcel and sends the throw event with its file id (the task "fileoffer").
void sendThrowWith(const std::optional<attachment>& a, const std::string& throwText, const std::string& target);
// One chunk to the team server: (address, error).
std::pair<std::string, std::string> putChunk(const std::string& fileID, int64_t index, const std::string& bytes);
// Repaints the overlay and an open settings window.
void courierRepaint();

// ---- the inbox ----

struct inboxItem {
  std::string fileID, from, note, name;
  std::string fromID;  // the sender's member id
  int64_t size = 0;
  bool loaded = false, saving = false;
  double prog = 0;
  std::string err;
  steadyTime arrived{};  // its 15 s count from here: when its details came, moved on while the user is away
  steadyTime added{};
  steadyTime moved{};  // while saving: when its download began or last got bytes
};

// What the inbox holds at most: entries, and entries of one sender (more while the user is away,
// kAwayIdle, so what a mate sends meanwhile waits for the return); with the texts' bounds, a few
// hundred KiB whatever mates send.
inline constexpr size_t kInboxMax = 20, kInboxPerSender = 3, kInboxPerSenderAway = 5;

// A parcel that arrived from a team mate: its id, the team member's own name (never a name the
// parcel carries) and member id. A parcel the inbox has no room for is refused (refuseParcel).
// It is no longer on its way (holdForParcel).
void addInbox(const std::string& fileID, const std::string& from, const std::string& fromID);
// A mate's parcel this program cannot take (a full queue or inbox, a throw over the limits):
// logged, and told in one toast a minute at most, which counts the refusals since the last one
// (expireInbox's tick shows what is left when no refusal follows); while the user is away each
// sender's refusal goes on the away card once, a flood of senders takes only a few of its lines.
// Nothing goes back: the protocol has no answer to a sender, and a "filedone" for each refused
// parcel of a flood would crowd out the lookups of the parcels taken.
void refuseParcel(const std::string& fileID, const std::string& from, const std::string& fromID,
                  const std::string& why);
// A parcel on its way here holds an update (inboxInUse) until it reaches the inbox or will not
// come, each step at most this long, so whatever stalls holds nothing for ever: its details asked
// for (a lookup's 15 s, with room for those before it on the courier's queue), its plane (the
// three planes before it, each a 7 s flight, the parcel's fall and its 15 s on the ground), its
// guest (the three guests before it with their rests, and its own walk in).
inline constexpr std::chrono::seconds kDetailsWait{60}, kPlaneWait{160}, kGuestWait{360};
// The parcel is on its way for bound from now (the next step sets its own).
void holdForParcel(const std::string& fileID, std::chrono::seconds bound);
// It will not come: refused on the way or passed on to another mate.
void releaseParcel(const std::string& fileID);
// Forgets the parcels on their way and the refusals counted and told (tests start afresh).
void forgetParcelTallies();
void removeInbox(const std::string& fileID);
std::vector<inboxItem> inboxCopy();
// The entries being downloaded, and whether there are any, without copying the rest.
std::vector<inboxItem> inboxSaving();
bool inboxBusy();
// Whether quitting now would lose a parcel: a download still getting bytes (one silent for a
// chunk's time-out holds nothing), an offer's card on screen, an entry whose details are still
// asked for (kDetailsWait), or a parcel on its way (holdForParcel).
bool inboxInUse();
// The entry that waits for the user's answer: the newest loaded one without error, under 15 s old.
std::optional<inboxItem> promptItem();
bool acceptPrompt();
bool declinePrompt();
// Declines unanswered parcels while the user is active; restarts their 15 s while idle. Tells the
// refusals held back once their minute is up.
void expireInbox();
void fileDone(const std::string& fileID);
void declineInbox(const std::string& fileID);
void saveInbox(const std::string& fileID);
// The details cache of visits and throws: the parcel's details are asked for on the courier's
// queue (once per parcel, however many ask meanwhile), then every caller's `then` runs with its
// note and file name, both empty when they never came or could not be asked for (the queue full:
// `then` runs at once). Known details run `then` at once in the caller's thread.
void lookupAtt(const std::string& fileID, std::function<void(const std::string& note, const std::string& name)> then);
// The details asked for without waiting for them (the sign of a guest shows them when they came).
void prefetchAtt(const std::string& fileID);
std::pair<std::string, std::string> getAttMeta(const std::string& fileID);

// The folder of received files: home\Downloads\Brelvo Desktop Overlay.
std::string downloadsDir();
// A name from a team mate made fit for this file system: no separators, streams, device names,
// controls, invisible characters (what a shown name drops, isFormatChar) or trailing dots; at most
// 150 characters.
std::string safeFileName(const std::string& name);
// The first "name", "name (2)", ... in folder that does not exist; "" when none answers (bounded).
std::string uniquePath(const std::string& folder, const std::string& name);
// Creates the first free "name", "name (2)", ... in folder with create-new semantics, so a file
// that appears meanwhile is never truncated: (handle, path), INVALID_HANDLE_VALUE and the error
// text on failure.
struct createdFile {
  HANDLE h = INVALID_HANDLE_VALUE;
  std::string path, error;
};
createdFile createUnique(const std::string& folder, const std::string& name);
// The mark of a download not yet complete ("name.ext.orvisk-part"): no program runs by it. Each
// partial file is recorded while it exists, and what an ended run left of them is removed at the
// next start (removePartialDownloads); a complete file never carries the mark.
inline constexpr const char* kPartialSuffix = ".orvisk-part";
// Renames a complete download to the first free "name", "name (2)", ... in folder, never over an
// existing file: the new path, or an empty path and the error text.
createdFile renameUnique(const std::string& from, const std::string& folder, const std::string& name);
// Removes the partial files an earlier run recorded and left; nothing else in the folder.
void removePartialDownloads();
bool isRiskyFile(const std::string& name);
// A chunk address from a team mate: https on blob storage's domain, path under "/co/".
bool attachmentURLOK(const std::string& url);
// Where a checked address is fetched: blob storage, or ORVISK_BLOB_BASE's host for tests.
std::string blobFetchURL(const std::string& url);
// The command line that opens Explorer on a saved file (the path quoted).
std::wstring explorerSelectCmd(const std::string& path);

// What the courier does outside itself; tests replace single entries.
struct courierEnv {
  std::function<std::chrono::milliseconds()> idle;        // time since the last input
  std::function<void(const std::string& path)> reveal;    // Explorer with the file selected
  std::function<void(const std::string& text)> clipboard;
  std::function<void(std::chrono::milliseconds d)> sleep;  // between two attempts of a chunk
};
courierEnv& courierServices();

// ---- the overlay ----

// The first dropped file becomes the parcel's file; always DragFinish.
void onDropFiles(HDROP drop);
void drawCarry(HDC dc, int x, int y, int scale, bool file, bool note);
// The own mascot's load, body origin and pixel scale.
void drawMyCarry(HDC dc, POINT body, int px);
// The sign a guest holds up with its parcel's note.
void drawNoteSign(HDC dc, const painter& p, int areaW, int top, int bodyX, int bodyY, int scale,
                  const std::string& text);
std::pair<std::string, uint32_t> attachStatusText(const std::optional<attachment>& a);
std::string inboxTitle(const inboxItem& it);
int renderInboxPrompt(const painter& p, int x, int y, int w);
int renderUploadStatus(const painter& p, int x, int y, int w);
int renderDownloadStatus(const painter& p, int x, int y, int w);

// The courier's rows of the menu's main page: inbox entries, team switch, parcel, recipient,
// firework.
std::vector<mItem> courierMenuItems();
