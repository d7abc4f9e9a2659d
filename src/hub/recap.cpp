// The weekly recap: the week's figures, the announcement check, the card and its copies.
#include "hub/recap.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "base/config.h"
#include "base/i18n.h"
#include "base/random.h"
#include "win/clipboard.h"
#include "win/idle.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "game/adventure.h"
#include "play/play.h"
#include "game/shopsign.h"
#include "mascot/wardrobe.h"
#include "hub/hubdraw.h"
#include "mascot/feelings.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "overlay/menu.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "pet/lucky.h"
#include "settings/settings.h"
#include "settings/tour.h"

using namespace std::chrono;

namespace {
// When the diary was last asked to reload; it throttles recapDecide and is cleared by
// resetRecapCheck.
std::optional<steadyTime> reloadAt;

constexpr COLORREF errYellow = 0x50C8FA;

// Indexed by weekday c_encoding, where 0 is Sunday.
const char* const deDays[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
const char* const enDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const enMon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Pads to two digits: 5 gives "05".
std::string two(unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); }
std::string num(int64_t v) { return std::to_string(v); }

// Converts through the local time zone, so the date is the user's calendar day.
year_month_day localDate(wallTime t) {
  time_t tt = system_clock::to_time_t(t);
  tm lt{};
  localtime_s(&lt, &tt);
  return year_month_day{year(lt.tm_year + 1900), month(unsigned(lt.tm_mon + 1)), day(unsigned(lt.tm_mday))};
}

// Local midnight starting that date; the zone decides the hour count of the days between.
wallTime localMidnight(year_month_day d) {
  tm lt{};
  lt.tm_year = int(d.year()) - 1900;
  lt.tm_mon = int(unsigned(d.month())) - 1;
  lt.tm_mday = int(unsigned(d.day()));
  // -1 lets mktime decide whether daylight saving applies on that date.
  lt.tm_isdst = -1;
  return system_clock::from_time_t(mktime(&lt));
}

std::string shortDate(year_month_day d) {
  // English shows "5 Mar", German "05.03.".
  if (uiEnglish) return std::to_string(unsigned(d.day())) + " " + enMon[unsigned(d.month()) - 1];
  return two(unsigned(d.day())) + "." + two(unsigned(d.month())) + ".";
}

int64_t count(const diaryDay& d, const char* key) {
  // A missing counter reads as 0.
  auto it = d.counts.find(key);
  return it == d.counts.end() ? 0 : it->second;
}

// An empty configured name falls back to "Pemmi".
std::string mascotNameOf(const Config& c) { return c.mascotName.empty() ? "Pemmi" : c.mascotName; }
std::string titleOf(const Config& c) { return fillArgs(L("Wochen-Rückblick von %s"), {mascotNameOf(c)}); }

void fill(HDC dc, int l, int t, int r, int b, COLORREF c) { fillRect(dc, RECT{l, t, r, b}, c); }
}  // namespace

year_month_day recapEndDay(year_month_day d) {
  sys_days s{d};
  // Steps back to the latest Sunday, staying put on a Sunday: a Wednesday, c_encoding 3, goes back
  // 3 days.
  return year_month_day{s - days{weekday{s}.c_encoding()}};
}

// The week's end as the local midnight that starts its Sunday.
wallTime recapEnd(wallTime t) { return localMidnight(recapEndDay(localDate(t))); }

std::string dayKey(year_month_day d) {
  char buf[16];
  // Zero-padded year-month-day, so comparing these strings orders them as dates; recapCompute
  // depends on that.
  snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
  return buf;
}

recapData recapCompute(const std::vector<diaryDay>& days, year_month_day e) {
  recapData r;
  r.To = e;
  // The seven days ending on e, both ends included: a Sunday end starts on the Monday six days
  // before.
  r.From = year_month_day{sys_days{e} - std::chrono::days{6}};
  std::string fromKey = dayKey(r.From), toKey = dayKey(r.To);
  for (const diaryDay& d : days) {
    // Plain string comparison against the padded keys; days outside the week are skipped.
    if (d.day < fromKey || d.day > toKey) continue;
    bool wheel = d.wheel && !d.wheel->empty();
    // A day's activity adds its events, new items, tricks, one for a wheel win and every counter,
    // pet and throw included.
    int64_t activity = d.events + int64_t(d.items.size()) + int64_t(d.tricks.size()) + (wheel ? 1 : 0);
    for (auto& [k, v] : d.counts) activity += v;
    r.Pets += count(d, "pet");
    r.Throws += count(d, "throw");
    r.Items += int64_t(d.items.size());
    r.Tricks += int64_t(d.tricks.size());
    r.WheelWins += wheel ? 1 : 0;
    r.XP += d.xp;
    r.Coins += d.coins;
    // The streak is the week's highest, not a sum.
    r.Streak = std::max(r.Streak, d.streak);
    if (activity > 0) r.Active++;
    // Strictly greater, so on a tie the day met first in the list stays best.
    if (activity > r.BestN) {
      r.BestN = activity;
      r.BestDay = d.day;
    }
  }
  return r;
}

recapData recapCompute(const std::vector<diaryDay>& days, wallTime weekEnd) {
  return recapCompute(days, localDate(weekEnd));
}

std::string recapRange(const recapData& d) { return shortDate(d.From) + " – " + shortDate(d.To); }

std::string recapBestDay(const recapData& d) {
  // "–" when no day was active; a key that does not parse is shown as it is.
  if (d.BestDay.empty()) return "–";
  auto ymd = dayDate(d.BestDay);
  if (!ymd) return d.BestDay;
  unsigned wd = weekday(sys_days(*ymd)).c_encoding();
  return uiEnglish ? enDays[wd] : deDays[wd];
}

std::string recapText(const std::string& name, const recapData& d) {
  std::string out = "📔 " + fillArgs(L("Wochen-Rückblick von %s"), {name}) + " (" + recapRange(d) + ")\n\n";
  auto line = [&out](const char* icon, const char* label, const std::string& value) {
    out += std::string(icon) + " " + L(std::string(label)) + ": " + value + "\n";
  };
  line("🤗", "Streicheleinheiten", num(d.Pets));
  line("🚀", "Würfe", num(d.Throws));
  line("🎁", "Neue Teile", num(d.Items));
  line("🤸", "Tricks gelernt", num(d.Tricks));
  line("🎡", "Glücksrad-Gewinne", num(d.WheelWins));
  line("🔥", "Serie (Tage)", num(d.Streak));
  line("⭐", "Bester Tag", recapBestDay(d));
  // XP and coins go on one closing line after the per-figure lines.
  out += "\n+" + num(d.XP) + " XP · +" + num(d.Coins) + " 🪙\n";
  return out;
}

recapStep recapDecide(const recapFacts& f) {
  // Gates run in a fixed order and each returns none: game and state present, tour finished and
  // not running, week not yet shown, no menu, sign-up or speech, overlay or pet mode showing, at
  // most 120 s idle, and the mascot not busy.
  if (!f.gameOn || !f.hasState || !f.tourDone || f.tourRunning) return recapStep::none;
  if (f.shown == f.key) return recapStep::none;
  if (f.menuOpen || f.signUp || f.speaking) return recapStep::none;
  if (!f.overlayShown && !f.petMode) return recapStep::none;
  if (f.idle > seconds(120)) return recapStep::none;
  if (f.held || f.flying || f.walking || f.withUfo || f.awayAtMate) return recapStep::none;
  // Only with a diary loaded for today does the recap become ready; otherwise a reload is asked
  // for, throttled as noted.
  if (f.diaryEmpty || f.diaryDay != f.today) {
    // A diary of another day is asked for again at most every 10 minutes.
    if (f.reloadAt && f.now - *f.reloadAt <= seconds(600)) return recapStep::none;
    return recapStep::reload;
  }
  return recapStep::ready;
}

void resetRecapCheck() { reloadAt.reset(); }

void recapCheck() {
  Config c = getCfg();
  recapFacts f;
  f.gameOn = gameOn(c);
  f.hasState = c.playState->is_object();
  f.tourDone = !c.tourState.empty();
  f.tourRunning = tourStep() != 0;
  f.shown = c.recapShown;
  // The week's key is its ending Sunday, so recapShown equal to it means this week was already
  // handled.
  wallTime end = recapEnd(wallNow());
  f.key = dayKey(localDate(end));
  f.now = steadyNow();
  f.menuOpen = menuState.open;
  f.signUp = signActive();
  f.speaking = f.now < speech.until;
  f.overlayShown = panelState.visible;
  f.petMode = c.petMode;
  f.idle = idleFor();
  f.held = mascot.activity == mascotActivity::grabbed;
  f.flying = mascot.activity == mascotActivity::flying;
  f.walking = mascot.activity == mascotActivity::walking;
  f.withUfo = onUfoTrip(mascot);
  f.awayAtMate = !mascot.awayAt.empty();
  diaryCache diary = diarySnapshot();
  f.diaryEmpty = diary.days.empty();
  f.diaryDay = diary.at ? dayKey(localDate(*diary.at)) : "";
  f.today = todayKey();
  f.reloadAt = reloadAt;
  switch (recapDecide(f)) {
    case recapStep::none: return;
    case recapStep::reload:
      // The reload time is stamped before loading, so the next check waits up to 10 minutes before
      // asking again; the recap itself comes on a later call.
      reloadAt = f.now;
      loadDiary(true);
      return;
    case recapStep::ready: break;
  }
  // Skipped without storing the key, so the check tries again after the fullscreen state ends.
  if (fullscreenBusy()) return;
  recapData d = recapCompute(diary.days, end);
  // Stored for a quiet week too: each week is handled once.
  std::string key = f.key;
  applyCfg([key](Config& x) { x.recapShown = key; });
  // A week with nothing in it is marked handled above but announced silently.
  if (d.empty()) return;
  // One of two announcements at random, shown for 7 s.
  say(randBelow(2) == 0 ? L("Mein Wochen-Rückblick ist fertig! 📔 Schau mal im Pemmi-Hub unter Sammlung → Tagebuch.")
                        : L("Was für eine Woche! Meinen Rückblick findest du im Tagebuch (Pemmi-Hub → Sammlung)."),
      7s);
  setEmotion("sparkle", 3s);
  mascot.hopAt = f.now;
  kickAnim();
}

void drawRecapCard(HDC dc, int L0, int T, int R, int B, const recapData& d, const Config& c) {
  // u is the pixel-art unit, at least 3; m, the mascot's cell size, drops from 5 to 4 scaled
  // pixels when the card is shorter than sc(220).
  int u = std::max(3, int(3 * dpiScale + 0.5));
  int m = B - T < sc(220) ? int(4 * dpiScale + 0.5) : int(5 * dpiScale + 0.5);
  // Three overlapping fills, each inset by one more unit on one axis, give the frame stepped pixel
  // corners.
  fill(dc, L0 + 2 * u, T, R - 2 * u, B, 0x28446E);
  fill(dc, L0 + u, T + u, R - u, B - u, 0x28446E);
  fill(dc, L0, T + 2 * u, R, B - 2 * u, 0x28446E);
  fill(dc, L0 + 2 * u, T + 2 * u, R - 2 * u, B - 2 * u, 0x4676AA);
  RECT P{L0 + 3 * u, T + 3 * u, R - 3 * u, B - 3 * u};
  fill(dc, P.left, P.top, P.right, P.bottom, 0xDEF6FF);

  int band = P.top + sc(40);
  fill(dc, P.left, P.top, P.right, band, 0x5E80E2);
  // A dashed edge under the title band: u-wide blocks every 2u.
  for (int x = P.left; x < P.right; x += 2 * u) fill(dc, x, band, x + u, band + u, 0x5E80E2);
  stext(dc, "📔 " + titleOf(c), setFontTitle, 0xF0FAFF, P.left + sc(14), P.top, P.right - sc(130), band,
        DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  stext(dc, recapRange(d), setFontBold, 0xDCEEFF, P.right - sc(140), P.top, P.right - sc(14), band,
        DT_RIGHT | DT_VCENTER | DT_SINGLELINE);

  int mx = P.left + sc(14), my = band + sc(16) + 4 * m;
  // The mascot area is 21 cells wide, with a floor line under the mascot's thirteenth row.
  fill(dc, mx - m, my + 13 * m, mx + 21 * m, my + 14 * m, 0xAACDE1);
  drawDressed(dc, mx + 2 * m, my, m, 3, 0, petFX{});

  struct tile {
    const char* icon;
    const char* label;
    int64_t value;
  };
  const tile tiles[] = {{"🤗", "Streicheln", d.Pets},   {"🚀", "Würfe", d.Throws},        {"🎁", "Neue Teile", d.Items},
                        {"🤸", "Tricks", d.Tricks},      {"🎡", "Glücksrad", d.WheelWins}, {"🔥", "Serie", d.Streak}};
  int x0 = mx + 21 * m + sc(16), gap = sc(8);
  // Three tile columns share the width right of the mascot, with two gaps between them.
  int tw = (P.right - sc(14) - x0 - 2 * gap) / 3, th = sc(58);
  for (int i = 0; i < 6; i++) {
    // Six tiles in two rows of three.
    int tx = x0 + (i % 3) * (tw + gap), ty = band + sc(16) + (i / 3) * (th + gap);
    fill(dc, tx + u, ty, tx + tw - u, ty + th, 0xC4E4F5);
    fill(dc, tx, ty + u, tx + tw, ty + th - u, 0xC4E4F5);
    stext(dc, std::string(tiles[i].icon) + " " + num(tiles[i].value), setFontTitle, 0x243046, tx + sc(8), ty + sc(6),
          tx + tw - sc(6), ty + sc(32), DT_SINGLELINE | DT_END_ELLIPSIS);
    stext(dc, L(std::string(tiles[i].label)), setFontSmall, 0x5F7896, tx + sc(8), ty + sc(32), tx + tw - sc(6),
          ty + th - sc(4), DT_SINGLELINE | DT_END_ELLIPSIS);
  }

  int y3 = P.bottom - sc(30);
  std::string best = "⭐ " + L(std::string("Bester Tag")) + ": " + recapBestDay(d);
  // The action count is added only when some day had activity.
  if (d.BestN > 0) best += " (" + num(d.BestN) + " " + L(std::string("Aktionen")) + ")";
  best += "  ·  +" + num(d.XP) + " XP  ·  +" + num(d.Coins) + " 🪙";
  stext(dc, best, setFontBold, 0x243046, x0, y3, P.right - sc(14), y3 + sc(22), DT_SINGLELINE | DT_END_ELLIPSIS);
  stext(dc, "Pemmi", setFontSmall, 0x5F7896, mx, y3 + sc(2), mx + 21 * m, y3 + sc(22), DT_CENTER | DT_SINGLELINE);
}

bool copyRecapImage(const recapData& d) {
  // Drawn at the same height as the hub card, sc(236).
  int W = sc(620), H = sc(236);
  HDC screen = GetDC(nullptr);
  HDC mem = screen ? CreateCompatibleDC(screen) : nullptr;
  HBITMAP bmp = screen ? CreateCompatibleBitmap(screen, W, H) : nullptr;
  // Whatever part was created is released before failing.
  if (!mem || !bmp) {
    if (bmp) DeleteObject(bmp);
    if (mem) DeleteDC(mem);
    if (screen) ReleaseDC(nullptr, screen);
    return false;
  }
  HGDIOBJ old = SelectObject(mem, bmp);
  SetBkMode(mem, TRANSPARENT);
  fillRect(mem, RECT{0, 0, W, H}, 0xFFFFFF);
  drawRecapCard(mem, 0, 0, W, H, d, getCfg());
  SelectObject(mem, old);

  BITMAPINFOHEADER hdr{};
  hdr.biSize = sizeof hdr;
  hdr.biWidth = W;
  // A positive height asks GetDIBits for bottom-up rows, the order CF_DIB expects.
  hdr.biHeight = H;  // rows bottom-up
  hdr.biPlanes = 1;
  hdr.biBitCount = 32;
  hdr.biCompression = BI_RGB;
  // Room for the header followed by 4 bytes per pixel, the layout a CF_DIB block has.
  std::vector<uint8_t> dib(sizeof hdr + size_t(W) * size_t(H) * 4);
  // Pixels land after the header's space; the return value is the number of lines copied, 0 on
  // failure.
  int lines = GetDIBits(mem, bmp, 0, UINT(H), dib.data() + sizeof hdr, (BITMAPINFO*)&hdr, DIB_RGB_COLORS);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  if (lines == 0) return false;
  // Every fourth byte, each pixel's alpha, is set to 255 so no pixel of the copy reads as
  // transparent.
  for (size_t i = sizeof hdr + 3; i < dib.size(); i += 4) dib[i] = 255;
  hdr.biSizeImage = DWORD(W) * DWORD(H) * 4;
  // The header goes in front only after GetDIBits, so the buffer starts with a header whose size
  // field is set.
  memcpy(dib.data(), &hdr, sizeof hdr);
  // The picture is whole before the clipboard is touched.
  return setClipboardBytes(msgHwnd, CF_DIB, dib.data(), dib.size());
}

void hubRecapCard(pagePainter& p, const std::vector<diaryDay>& days) {
  recapData d = recapCompute(days, recapEnd(wallNow()));
  // Nothing for an empty week, so no card and no copy buttons.
  if (d.empty()) return;
  p.endCard();
  int top = p.y, bottom = top + sc(236);
  // The card is drawn only when it overlaps the client area, but p.y advances either way, so the
  // layout below stays put.
  if (bottom > 0 && top < p.ctx->clientH) drawRecapCard(p.hdc, p.x, top, p.x + p.w, bottom, d, getCfg());
  p.y += sc(236) + sc(10);
  std::string name = mascotNameOf(getCfg());
  int right = p.x + p.w, bw = sc(190), gap = sc(10);
  if (p.y + sc(34) > 0 && p.y < p.ctx->clientH) {
    button(p, RECT{right - 2 * bw - gap, p.y, right - bw - gap, p.y + sc(34)}, "🖼 " + L(std::string("Als Bild kopieren")),
           btnPrimary, [d] {
             if (copyRecapImage(d))
               settingsFlash(L("Rückblick als Bild kopiert ✓ – einfach einfügen (Strg+V)"), colOk);
             else
               settingsFlash(L("Kopieren hat nicht geklappt."), errYellow);
           });
    button(p, RECT{right - bw, p.y, right, p.y + sc(34)}, "📋 " + L(std::string("Als Text kopieren")), btnNormal,
           [d, name] {
             if (setClipboardText(msgHwnd, recapText(name, d)))
               settingsFlash(L("Rückblick kopiert ✓"), colOk);
             else
               settingsFlash(L("Kopieren hat nicht geklappt."), errYellow);
           });
  }
  p.y += sc(48);
}
