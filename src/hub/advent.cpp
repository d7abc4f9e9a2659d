// The advent calendar card, the today page's advent card and the opening of a door.
#include "hub/advent.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/funapi.h"
#include "play/items.h"
#include "play/play.h"
#include "hub/preview.h"
#include "hub/season.h"
#include "hub/world.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "pet/interact.h"
#include "settings/pages.h"
#include "settings/settings.h"

using namespace std::chrono_literals;
using nlohmann::json;

// When true, the hub's advent banner also draws the full calendar. The banner's button toggles it,
// and opening today's door sets it.
bool adventAllDoors = false;

namespace {
constexpr COLORREF boxFill = 0x2D321E, leafDue = 0x949628, leafAhead = 0x5C5A24, leafEdge = 0x8CE6FA,
                   todayEdge = 0x64DCFF, numberCol = 0xEBFAFF, knobCol = 0x50D2FA, badgeGreen = 0x96DC8C,
                   hintYellow = 0x50C8FA;

// The door whose opening animation plays and when that animation began; 0 and empty when none
// plays.
int animDoor = 0;
steadyStamp animAt;

// A missing key or a non-object gives a static null, so chained lookups such as member(member(x,
// "a"), "b") never throw and the returned reference stays valid.
const json& member(const json& o, const char* key) {
  static const json none;
  if (!o.is_object()) return none;
  auto it = o.find(key);
  return it == o.end() ? none : *it;
}

const json& adventState(const Config& c) { return member(*c.playState, "advent"); }

int64_t openedCount(const Config& c) {
  const json& o = member(adventState(c), "opened");
  return o.is_array() ? int64_t(o.size()) : 0;
}

bool inDecember2026() {
  std::tm lt = localTm(wallNow());
  // tm_year counts from 1900 and tm_mon from 0, so this matches the December of one fixed year
  // only.
  return lt.tm_year == 126 && lt.tm_mon == 11;
}

bool openedIn(const Config& c, int door) {
  const json& o = member(adventState(c), "opened");
  if (!o.is_array()) return false;
  // Only integer entries can match, so a door stored as text or as a float never counts as opened.
  return std::any_of(o.begin(), o.end(), [door](const json& n) { return n.is_number_integer() && n == door; });
}
}  // namespace

int adventToday() {
  Config c = getCfg();
  const json& today = member(adventState(c), "today");
  // The service's day wins; one that is no whole number counts as no door at all.
  if (!today.is_null())
    return today.is_number_integer() ? int(std::clamp<int64_t>(today.get<int64_t>(), INT_MIN, INT_MAX)) : 0;
  if (!inDecember2026()) return 0;
  // Falls back to the local day of the month, capped at 24: on 28 December every door up to 24 can
  // be opened.
  return std::min(localTm(wallNow()).tm_mday, 24);
}

bool adventVisible() {
  if (inDecember2026()) return true;
  Config c = getCfg();
  return !member(adventState(c), "today").is_null();
}

bool adventOpened(int door) { return openedIn(getCfg(), door); }
steadyStamp adventAnimAt() { return animAt; }
int adventAnimDoor() { return animDoor; }
bool showAllDoors() { return adventAllDoors; }

std::map<int, adventReward> adventRewards() {
  std::map<int, adventReward> out;
  if (std::shared_ptr<const catalog> cat = getCatalog()) {
    const json& days = member(member(cat->raw, "advent"), "days");
    if (days.is_array())
      for (const json& d : days)
        if (d.is_object()) {
          catReward r = readReward(member(d, "reward"));
          out[int(jsonInt(d, "day"))] = {r.coins, r.item};
        }
  }
  // Catalogue days come first. World items marked "advent" only fill days the catalogue leaves
  // without a reward.
  for (const wItem& w : worldItems)
    if (w.how == "advent" && !out.count(w.n)) out[w.n] = {0, w.id};
  return out;
}

void worldAdvent(pagePainter& p, const Config& c) {
  int D = adventToday();
  p.card("🎄", L("Adventskalender 2026"),
         L("Jeden Tag im Dezember ein Türchen: Münzen und Winter-Items, die es nur jetzt gibt. Verpasste Türen kannst "
           "du bis Silvester nachholen."));
  p.cardBadge(itoa(openedCount(c)) + " / 24", badgeGreen);
  if (D == 0) p.callout("⏳", L("Das erste Türchen geht am 1. Dezember auf."), setMuted);
  std::map<int, adventReward> rewards = adventRewards();
  // Doors are 10 scaled px apart, in four columns when the page is narrower than 520 scaled px and
  // six otherwise, and each door is 90 % as high as it is wide. At width 600 and scale 1: e = (600
  // − 50) / 6 = 91 and hd = 81.
  int g = sc(10), cols = p.w < sc(520) ? 4 : 6;
  int e = (p.w - (cols - 1) * g) / cols, hd = e * 9 / 10;
  steadyTime now = p.ctx->now();
  // Swings between 0 and 1 with a period of about 1.9 s (2π × 300 ms) and pulses the edge of
  // today's door.
  double pulse = 0.5 + 0.5 * std::sin(double(steadyMs(now)) / 300.0);
  for (int i = 0; i < 24; i++) {
    // Doors are placed in adventDoorOrder, so grid cell i holds door n, not door i + 1.
    int n = adventDoorOrder[i];
    int left = p.x + (i % cols) * (e + g), top = p.y + (i / cols) * (hd + g), right = left + e, bottom = top + hd;
    bool opened = openedIn(c, n);
    // A door is openable when it is due and not yet opened. When today is 0, no door is openable.
    bool openable = D >= 1 && D >= n && !opened;
    adventReward rw;
    if (auto it = rewards.find(n); it != rewards.end()) rw = it->second;
    std::string text = rewardText(rw.coins, rw.item);
    bool anim = n == animDoor && animAt;
    double elapsed = anim ? std::chrono::duration<double>(now - *animAt).count() : 0;
    // Drawing is skipped off-screen and in index mode, but the door's hit area below is always
    // registered.
    if (bottom > 0 && top < p.ctx->clientH && !p.ctx->indexMode) {
      HDC dc = p.hdc;
      roundRect(dc, left, top, right, bottom, sc(12), boxFill, noColor, 0);
      // The reward shows under the leaf once the door is opened, and during the first 2 s of an
      // opening so it appears as the leaf slides away.
      if (opened || (anim && elapsed < 2.0)) {
        auto [slot, key] = itemSlotKey(rw.item);
        size_t colon = rw.item.find(':');
        if (colon != std::string::npos && colon > 0 && slotDrawable(slot, key)) {
          int k = std::max(1, e / 21);
          drawItemPreview(dc, left + (e - 15 * k) / 2, top + hd / 2 - 4 * k, k, slot, key, c);
        } else if (rw.item.empty() && rw.coins > 0) {
          stext(dc, "🪙", setFontIconBig, setText, left, top + sc(6), right, top + hd / 2 + sc(10), tmCentred);
        }
        stext(dc, text, setFontSmall, setText, left + sc(4), bottom - sc(22), right - sc(4), bottom - sc(4),
              tmCentredCut);
      }
      // The leaf narrows linearly over 0.7 s, so 0.35 s in it is half as wide. Opened doors have
      // no leaf, and shut doors have a full-width one.
      int lw = anim ? int(e * std::max(0.0, 1.0 - elapsed / 0.7)) : opened ? 0 : e;
      if (lw > 4) {
        COLORREF A = D >= n ? leafDue : leafAhead;
        if (openable && p.hovered(RECT{left, top, right, bottom})) A = blend(A, 0xFFFFFF, 0.85);
        bool todays = n == D && openable;
        COLORREF edge = todays ? blend(todayEdge, A, 0.5 + 0.5 * pulse) : blend(leafEdge, A, 0.5);
        roundRect(dc, left, top, left + lw, bottom, sc(12), A, edge, todays ? sc(3) : sc(1));
        // Bars, number, knob and lock are drawn only while more than half the leaf is left.
        if (lw > e / 2) {
          COLORREF bar = blend(A, 0, 0.8);
          fillRect(dc, RECT{left + sc(8), top + sc(4), left + sc(16), top + sc(8)}, bar);
          fillRect(dc, RECT{right - sc(16), top + sc(4), right - sc(8), top + sc(8)}, bar);
          stext(dc, itoa(n), setFontPage, numberCol, left, top, left + lw, bottom, tmCentred);
          int mid = top + hd / 2;
          fillRect(dc, RECT{left + lw - sc(10), mid - sc(3), left + lw - sc(6), mid + sc(3)}, knobCol);
          if (D < n) drawLockIcon(dc, left + sc(6), bottom - sc(22), sc(2));
        }
      }
    }
    p.hit(RECT{left, top, right, bottom}, [n, opened, openable, text](int, int) {
      if (opened)
        settingsFlash(fillName(fillCounts(L("Tür %d: %s"), {n}), text), colOk);
      else if (openable)
        openAdventDoor(n, text);
      else
        settingsFlash(fillCounts(L("Tür %d geht am %d. Dezember auf."), {n, n}), hintYellow);
    });
  }
  // 24 divides evenly by both column counts, so the calendar takes exactly 6 or 4 rows.
  p.y += (24 / cols) * (hd + g) + sc(6);
}

void hubAdventBanner(pagePainter& p, const Config& c) {
  if (!adventVisible()) return;
  int day = adventToday();
  // Today's door is waiting when it exists and is still shut; the row then splits into an open
  // button and a calendar button with a 10 px gap.
  bool waiting = day > 0 && !openedIn(c, day);
  std::string sub = waiting   ? fillCounts(L("Heute: Tür %d wartet!"), {day})
                    : day > 0 ? L("Heutige Tür ist offen – morgen wartet die nächste.")
                              : L("24 Türchen bis Weihnachten");
  p.card("🎄", L("Adventskalender"), sub);
  if (c.playState->is_object()) p.cardBadge(itoa(openedCount(c)) + " / 24", badgeGreen);
  RECT r = p.row(waiting ? fillCounts(L("Tür %d öffnen"), {day}) : L("Kalender"), "", sc(300));
  int half = (r.right - r.left - sc(10)) / 2;
  if (waiting)
    button(p, RECT{r.left, r.top, r.left + half, r.bottom}, "🎁 " + L(std::string("Öffnen")), btnPrimary, [day] {
      openAdventDoor(day, L(std::string("Advent")));
      // Opening from the banner also unfolds the full calendar, where the door's animation plays.
      adventAllDoors = true;
    });
  button(p, RECT{r.right - half, r.top, r.right, r.bottom}, adventAllDoors ? L("Ausblenden") : L("Alle Türen"),
         btnNormal, [] { adventAllDoors = !adventAllDoors; });
  if (adventAllDoors) worldAdvent(p, c);
}

void openAdventDoor(int door, const std::string& reward) {
  // A door whose claim is on its way sends nothing more. The client's own mark ends with the claim's
  // task however it ends (a throw, a task that never started), so the door is never blocked for good.
  if (claimRunning("advent:" + itoa(door))) return;
  // The animation and greeting start before the claim is sent; adventClaimDone undoes the
  // animation if the claim is refused.
  animDoor = door;
  animAt = steadyNow();
  mascot.hopAt = *animAt;
  spawnHearts(3);
  say(fillCounts(L("Tür %d – mal sehen, was drin ist! 🎄"), {door}), 3s);
  if (getCfg().petMode)
    showSign("🎄 " + fillCounts(L("Türchen %d"), {door}), oneLine(reward, 34), 4s);
  kickAnim();
  claimReward("advent:" + itoa(door));
}

void adventClaimDone(const playOutcome& o) {
  if (o.op != "claim" || o.what.rfind("advent:", 0) != 0 || o.result == playOutcome::busy) return;
  // Skips the seven characters of "advent:" to read the door number.
  int door = int(std::strtol(o.what.c_str() + 7, nullptr, 10));
  // A refused door closes again rather than standing open and empty; the service's text says why.
  if (o.result == playOutcome::failed && door == animDoor) {
    animDoor = 0;
    animAt.reset();
  }
}

// Stops any door animation and folds the full calendar away.
void resetAdvent() {
  animDoor = 0;
  animAt.reset();
  adventAllDoors = false;
}
