/*
 * Defines the shared panel, menu and hotkey records, the footer's cookie and ball icon rows with
 * their palettes, and small helpers that build menu rows. panelCalls hands out one hooks record,
 * created on first use.
 */
#include "kit/panel.h"

panelRecord panelState;
menuRecord menuState;
hotkeyRecord hotkeyState;

const std::vector<std::string> menuCookieRows = {".CCCC.", "CCdCCC", "CCCCdC", "CdCCCC", "CCCdCC", ".CCCC."};
const std::map<char, COLORREF> menuCookieColors = {{'C', 0x00569CD6}, {'d', 0x001E345C}};
const std::vector<std::string> menuBallRows = {".RRR.", "RWRRR", "RRRRR", "RRRYR", ".RRR."};
const std::map<char, COLORREF> menuBallColors = {{'R', 0x005050EB}, {'W', 0x00E6E6FF}, {'Y', 0x0046D2FA}};

mItem selRow(const std::string& text, uint32_t color, std::function<void()> enter, const std::string& sub) {
  mItem r;
  r.kind = rowSelectable;
  r.text = text;
  r.sub = sub;
  r.color = color;
  r.enter = std::move(enter);
  return r;
}

mItem named(std::string id, mItem r) {
  r.id = std::move(id);
  return r;
}

// A row with an empty id and the text "Save" is known as "text:Save". A row with an id is known by
// that id alone.
std::string rowIdentity(const mItem& r) { return r.id.empty() ? "text:" + r.text : r.id; }

panelHooks& panelCalls() {
  static panelHooks hooks;
  return hooks;
}
