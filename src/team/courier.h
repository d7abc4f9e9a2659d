// The courier: notes, fireworks and files between team mates. Team play is not built: the inbox
// stays empty, nothing is drawn or offered, and a dropped file is let go.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "overlay/menu.h"

struct painter;

struct inboxItem {
  std::string fileID, from, note, name;
  int64_t size = 0;
  bool loaded = false, saving = false;
  int prog = 0;
  std::string err;
  int64_t arrived = 0;  // unix ms
};

// The first dropped file becomes the next parcel; always DragFinish.
void onDropFiles(HDROP drop);
// A parcel that arrived from a team mate (id for the download, sender's name).
void addInbox(const std::string& attID, const std::string& from);
std::vector<inboxItem> inboxCopy();
std::optional<inboxItem> promptItem();
bool acceptPrompt();
bool declinePrompt();
// Declines unanswered parcels while the user is active (every tick).
void expireInbox();
int renderInboxPrompt(const painter& p, int x, int y, int w);
int renderUploadStatus(const painter& p, int x, int y, int w);
int renderDownloadStatus(const painter& p, int x, int y, int w);
// The parcel the mascot carries, if any.
void drawMyCarry(HDC dc, POINT body, int px);

// The courier's rows: parcels waiting, the parcel being prepared, prank and leaderboard entries.
std::vector<mItem> courierMenuItems();
