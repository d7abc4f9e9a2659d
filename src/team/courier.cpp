#include "team/courier.h"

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
std::vector<mItem> courierMenuItems() { return {}; }
