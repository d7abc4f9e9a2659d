/*
 * Draws the panel's account rows: up to three recent web chats, each with a coloured status, and
 * one bar per usage limit (the five-hour window and the week), coloured by the configured warning
 * thresholds. renderChats and renderUsage each return the height they used, or 0 when they show
 * nothing, so a caller can stack them. Their heights come out the same whether or not p.draw is
 * set; only the roundRect shapes are skipped when it is off. drawLimitRow does the layout shared
 * by both limit rows, and resetText formats when a limit resets.
 */
#include "kit/accountrows.h"

#include <cmath>
#include <ctime>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "kit/paint.h"
#include "win/tables.h"
#include "win/win32.h"

using std::chrono::seconds;

// Buckets chats by the time since their last update. Under 45 s counts as active and uses the
// accent colour. Ten minutes or more shows the relative time in muted colour. Anything in between
// is "vor kurzem" in colOk. For example, a chat updated two minutes ago gives ("vor kurzem",
// colOk, false).
std::tuple<std::string, uint32_t, bool> chatStatus(const chatInfo& chat) {
  Time now = wallNow();
  auto age = now - chat.Updated;
  if (age < seconds(45)) return {L("gerade aktiv"), colAccent, true};
  if (age >= seconds(600)) return {agoAt(chat.Updated, now), colMuted, false};
  return {L("vor kurzem"), colOk, false};
}

int renderChats(const painter& p, int x, int y, int width, bool onlyActive) {
  auto [list, status] = getChats();
  (void)status;
  double s = dpiScale;
  auto px = [s](double n) { return (int)std::lround(n * s); };
  int h = 0, rows = 0;
  Time now = wallNow();
  for (auto& chat : list) {
    // Stops at the first chat older than 30 minutes, so later entries are never reached. Chats
    // skipped by onlyActive do not count toward the three rows.
    if (now - chat.Updated > seconds(1800) || rows >= 3) break;
    auto [text, colour, active] = chatStatus(chat);
    if (onlyActive && !active) continue;
    int top = y + h;
    if (p.draw) {
      int side = px(8);
      // An 8 px square dot, vertically centred in the small line height.
      roundRect(p.dc, x + px(2), top + (lineSmall - side) / 2, x + px(2) + side, top + (lineSmall - side) / 2 + side,
                px(3), 0xFFB4C8, 0xFFFFFFFF, 0);
    }
    // The status is measured first so the chat name can be clipped to the width it leaves, minus a
    // 6 px gap.
    int w = p.measureW(text, fontSmall);
    p.text(std::string(L("Chat")) + ": " + oneLine(chat.Name, 120), fontSmall, colText, x + px(16), top,
           width - px(16) - w - px(6));
    p.text(text, fontSmall, colour, x, top, width, false, 0, true);
    rows++;
    h += px(3) + lineSmall;
  }
  // The bottom gap is added only when a row was drawn. For example, two rows with px 1:1 and
  // lineSmall 18 give 2*(3+18)+5 = 47.
  return rows > 0 ? h + px(5) : 0;
}
uint32_t usageColor(double pct) {
  Config c = getCfg();
  // The higher threshold is checked first, so a value above both gets colErr.
  if (pct >= c.usageWarn2) return colErr;
  if (pct >= c.usageWarn1) return colWarn;
  return colOk;
}

std::string resetText(Time t) {
  // Returns empty for the zero time and when local conversion fails, so no "Reset" text appears.
  if (t == Time{}) return "";
  time_t tt = std::chrono::system_clock::to_time_t(t);
  struct tm lt {};
  if (localtime_s(&lt, &tt) != 0) return "";
  char clock[8];
  snprintf(clock, sizeof clock, "%02d:%02d", lt.tm_hour, lt.tm_min);
  // Anything less than a day ahead, or already past, shows only the clock. Later times get the
  // weekday abbreviation from tm_wday, where 0 is Sunday.
  if (t - wallNow() < std::chrono::seconds(86400)) return std::string("Reset ") + clock;
  static const char* days[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  return std::string("Reset ") + days[lt.tm_wday] + " " + clock;
}

int renderUsage(const painter& p, int x, int y, int w) {
  auto [f, wk, known] = getUsage();
  Config c = getCfg();
  // Returns 0 when usage is unknown, hidden in the settings, or Claude is switched off.
  if (!known || !c.showUsage || c.claudeOff) return 0;
  bool approx = usageIsStale().first;
  int h = 0;
  if (f.Present) h = drawLimitRow(p, "5 Std.", f.Util, f.Resets, x, y, w, approx, true);
  if (wk.Present) h += drawLimitRow(p, "Woche", wk.Util, wk.Resets, x, y + h, w, approx, true);
  // The 6 px trailing gap is added only when at least one limit row was drawn.
  if (h > 0) h += sc(6);
  return h;
}

int drawLimitRow(const painter& p, const std::string& label, double pct, Time reset, int x, int y, int w, bool approx,
                 bool showReset) {
  // The label column is always sized from "Woche", so the bars of both rows start at the same x
  // whatever their label.
  int labelW = p.measureW("Woche", fontSmall) + sc(8);
  p.text(label, fontSmall, colDim, x, y, labelW);
  // A reset time already passed means the window has rolled over, so the row shows 0% and no reset
  // text.
  if (reset != Time{} && reset <= wallNow()) {
    pct = 0;
    reset = Time{};
  }
  // Truncates rather than rounds; 73.9 shows as "73%", or "~73%" when stale.
  std::string value = std::to_string((long long)std::trunc(pct)) + "%";
  if (approx) value = "~" + value;
  if (showReset) {
    std::string rt = resetText(reset);
    if (!rt.empty()) value += " · " + rt;
  }
  int valueW = p.measureW(value, fontSmall);
  int barX = x + labelW;
  int barW = w - labelW - valueW - sc(8);
  int barH = sc(6);
  int barY = y + (lineSmall - barH) / 2;
  COLORREF col = usageColor(pct);
  // The bar is drawn only when at least 20 px are left for it beside the label and value.
  if (p.draw && barW > sc(20)) {
    roundRect(p.dc, barX, barY, barX + barW, barY + barH, barH, colCard, colCard, 0);
    // The fill is clamped to the bar width, so values over 100 % do not overflow. A fill of 3 px
    // or less is not drawn.
    int fillW = std::min<int>(barW, (int)std::trunc(barW * pct / 100));
    if (fillW > sc(3)) roundRect(p.dc, barX, barY, barX + fillW, barY + barH, barH, col, col, 0);
  }
  p.text(value, fontSmall, col, x, y, w, false, 0, true);
  return sc(3) + lineSmall;
}
