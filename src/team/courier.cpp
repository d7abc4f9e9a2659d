#include "team/courier.h"

#include "base/config.h"
#include "base/i18n.h"
#include "hub/world.h"
#include "team/prank.h"
#include "team/team.h"
#include "team/teamboard.h"
#include "win/tables.h"

void onDropFiles(HDROP drop) {
  if (drop) DragFinish(drop);
}
void addInbox(const std::string&, const std::string&) {}
std::vector<inboxItem> inboxCopy() { return {}; }
std::optional<inboxItem> promptItem() { return std::nullopt; }
bool acceptPrompt() { return false; }
bool declinePrompt() { return false; }
void expireInbox() {}
int renderInboxPrompt(const painter&, int, int, int) { return 0; }
int renderUploadStatus(const painter&, int, int, int) { return 0; }
int renderDownloadStatus(const painter&, int, int, int) { return 0; }
void drawMyCarry(HDC, POINT, int) {}
// Without parcels the courier's part of the menu holds the team's rows: the leaderboard and the prank.
std::vector<mItem> courierMenuItems() {
  std::vector<mItem> rows;
  Config c = getCfg();
  if (!inTeam(c)) return rows;
  if (auto board = boardMenuEntry()) rows.push_back(*board);
  if (!c.pranksOff) {
    int left = prankLeft();
    auto open = [] { menuState.page = "prank"; };
    std::string sub = left > 0 ? fillCounts(L("noch %d von %d diesen Monat"), {left, 2})
                               : std::string(L("verbraucht – neue in")) + " " + prankTimer();
    mItem r = selRow(L("Black-Screen-Streich  ›"), left > 0 ? 0xFF8CA0 : colDim, open, sub);
    r.right = open;
    rows.push_back(r);
  }
  return rows;
}
