// The diary: loading and caching the days, the seeded sentences, the headings and the book.
#include "hub/diary.h"

#include <algorithm>
#include <chrono>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "hub/hubdraw.h"
#include "hub/hubstate.h"
#include "hub/recap.h"
#include "kit/theme.h"
#include "settings/settings.h"

using nlohmann::json;
using namespace std::chrono;

// diaryMu guards the cache, which both the GUI and the reply handlers reach. diaryPage is the open
// spread, and hubDiary clamps it.
std::mutex diaryMu;
int diaryPage = 0;

namespace {
diaryCache cache;  // under diaryMu

// What one reply may hold: the service sends 14 days of a few counters and ids.
constexpr size_t maxDays = 31, maxList = 64, maxCounts = 32, maxText = 200;

constexpr COLORREF errYellow = 0x50C8FA;

// Cuts every stored string to at most maxText through cutUtf8.
std::string cut(const std::string& s) { return cutUtf8(s, maxText); }

// Keeps only string entries, at most maxList of them. A missing or non-array member gives an empty
// list.
std::vector<std::string> texts(const json& o, const char* key) {
  std::vector<std::string> out;
  const json* l = jsonMember(o, key);
  if (!l || !l->is_array()) return out;
  for (const json& v : *l) {
    if (out.size() >= maxList) break;
    if (v.is_string()) out.push_back(cut(v.get<std::string>()));
  }
  return out;
}

// Reads one day defensively. Missing members take jsonAmount's and jsonBool's defaults, counts
// keep only integer values up to maxCounts entries, and wheel is set only when it is a string.
diaryDay readDay(const json& o) {
  diaryDay d;
  d.day = cut(jsonText(o, "day"));
  if (const json* c = jsonMember(o, "counts"); c && c->is_object())
    for (auto& [k, v] : c->items()) {
      if (d.counts.size() >= maxCounts) break;
      if (v.is_number_integer()) d.counts[cut(k)] = jsonAmount(*c, k.c_str());
    }
  // Numbers are clamped where read: a day's sums and the week's sums of them stay within 64 bits.
  d.xp = jsonAmount(o, "xp");
  d.coins = jsonAmount(o, "coins");
  d.level = jsonAmount(o, "level");
  d.streak = jsonAmount(o, "streak");
  d.items = texts(o, "items");
  if (const json* w = jsonMember(o, "wheel"); w && w->is_string()) d.wheel = cut(w->get<std::string>());
  d.events = jsonAmount(o, "events");
  d.gold = jsonAmount(o, "gold");
  d.tricks = texts(o, "tricks");
  d.chest = jsonBool(o, "chest");
  d.friends = jsonAmount(o, "friends");
  return d;
}

// A counter the day does not carry reads as 0.
int64_t count(const diaryDay& d, const char* key) {
  auto it = d.counts.find(key);
  return it == d.counts.end() ? 0 : it->second;
}

// The generator of one day: seeded from the day's bytes, one bit per draw.
struct dayDraw {
  // The state is a hash of the day's bytes, so each day always yields the same sequence and its
  // page reads the same on every load and render.
  uint32_t s = 2166136261u;
  explicit dayDraw(const std::string& day) {
    for (unsigned char b : day) s = (s ^ b) * 16777619u;
  }
  // Each draw steps the generator and uses bit 16 of the new state.
  bool second() {
    s = s * 1103515245u + 12345u;
    return (s >> 16) & 1;
  }
  // Returns a when the bit is 0 and b when it is 1, each through L. Every call uses one draw, so
  // inserting a pick earlier in diaryText changes every later choice.
  std::string pick(const char* a, const char* b) { return L(std::string(second() ? b : a)); }
};

std::string num(int64_t v) { return std::to_string(v); }

// Falls back to the id when no trick matches; when several match, the last one wins.
std::string trickName(const std::string& id, const std::vector<hubTrick>& tricks) {
  std::string name = id;
  for (const hubTrick& t : tricks)
    if (t.id == id) name = t.name;
  return name;
}

// Indexed by weekday's C encoding, where 0 is Sunday.
const char* const deDays[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
const char* const enDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const enMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};

// Pads to two digits, for example 7 becomes "07".
std::string two(unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The book: cover, two pages with ruled lines, a day on each page or the paw.
void drawBook(pagePainter& p, const std::vector<diaryDay>& days, int top) {
  // Each page is half the width left after the margins. The spread shows days diaryPage * 2 and
  // diaryPage * 2 + 1, so spread 1 shows days 2 and 3. A page past the last day shows the paw.
  // Text stops before a sentence would reach the footer line with level, XP and coins.
  HDC dc = p.hdc;
  int L0 = p.x, W = p.w, bottom = top + sc(380);
  roundRect(dc, L0, top, L0 + W, bottom, sc(14), 0x2D4678, 0x1C2D50, sc(2));
  int P = (W - sc(36)) / 2;
  for (int i = 0; i < 2; i++) {
    int pl = L0 + sc(14) + i * (P + sc(8)), pt = top + sc(12), pb = bottom - sc(12), pr = pl + P;
    roundRect(dc, pl, pt, pr, pb, sc(8), 0xE4F8FF, noColor, 0);
    for (int y = pt + sc(48); y < pb - sc(10); y += sc(22)) fillRect(dc, RECT{pl + sc(14), y, pr - sc(14), y + sc(1)}, 0xC3D7E1);
    size_t n = size_t(diaryPage) * 2 + size_t(i);
    if (n >= days.size()) {
      stext(dc, "🐾", setFontIconBig, 0x96B4C8, pl, pt, pr, pb, tmCentred);
      continue;
    }
    const diaryDay& d = days[n];
    stext(dc, diaryDate(d.day), setFontTitle, 0x283C6E, pl + sc(16), pt + sc(12), pr - sc(16), pt + sc(36), tmLine);
    int y = pt + sc(46);
    for (const std::string& s : diaryText(d)) {
      SIZE sz = p.ctx->measure(dc, s, setFontSmall, P - sc(32));
      if (y + sz.cy > pb - sc(30)) break;
      stext(dc, s, setFontSmall, 0x283246, pl + sc(16), y, pr - sc(16), y + sz.cy, tmWrapped);
      y += sz.cy + sc(6);
    }
    stext(dc, fillArgs("Lv %d · +%d XP · +%d 🪙", {num(d.level), num(d.xp), num(d.coins)}), setFontSmall, 0x6482A0,
          pl + sc(16), pb - sc(26), pr - sc(16), pb - sc(8), DT_RIGHT | tmLine);
  }
}
}  // namespace

// Returns a copy, so painting never holds the lock.
diaryCache diarySnapshot() {
  std::lock_guard lk(diaryMu);
  return cache;
}

void resetDiary() {
  std::lock_guard lk(diaryMu);
  cache = {};
}

// Gives nullopt only when there is no days array. Non-object entries are skipped and at most
// maxDays are kept, so an empty array yields a valid, empty diary.
std::optional<std::vector<diaryDay>> decodeDiary(const std::string& body) {
  json j = parseJsonIn(body, "diary");
  const json* days = j.is_object() ? jsonMember(j, "days") : nullptr;
  if (!days || !days->is_array()) return std::nullopt;
  std::vector<diaryDay> out;
  for (const json& d : *days) {
    if (out.size() >= maxDays) break;
    if (d.is_object()) out.push_back(readDay(d));
  }
  return out;
}

// A successful load replaces the days, stamps the time and clears any earlier error.
void diaryLoaded(const std::string& body) {
  auto days = decodeDiary(body);
  if (!days) {
    // Not a diary at all: an error to show, not an empty diary.
    diaryFailed(L("Das Tagebuch kam unlesbar an."));
    return;
  }
  std::lock_guard lk(diaryMu);
  cache.days = std::move(*days);
  cache.at = wallNow();
  cache.err.clear();
}

// Keeps the days already loaded. hubDiary shows the error only while there are no days.
void diaryFailed(const std::string& error) {
  std::lock_guard lk(diaryMu);
  cache.err = error;
}

// The cache counts as fresh when it holds days loaded under 120 s ago, and force skips that check.
// The lock is released before the request is sent; the service is asked for 14 days.
void loadDiary(bool force) {
  bool fresh;
  {
    std::lock_guard lk(diaryMu);
    fresh = !cache.days.empty() && cache.at && wallNow() - *cache.at < seconds(120);
  }
  if (fresh && !force) return;
  funOp("diary", json{{"days", 14}}, [](const std::string& body) { diaryLoaded(body); },
        [](int, const std::string& msg) { diaryFailed(msg); });
}

// A day is active when its counters sum to nonzero or it has events, new items or a wheel entry. A
// quiet day gets a single sentence.
std::vector<std::string> diaryText(const diaryDay& d) {
  dayDraw g(d.day);
  int64_t sum = 0;
  for (auto& [k, v] : d.counts) sum += v;
  bool active = sum != 0 || d.events != 0 || !d.items.empty() || d.wheel.has_value();
  if (!active)
    return {g.pick("Heute war es ruhig. Ich habe ein langes Nickerchen gemacht und von Keksen geträumt.",
                   "Ein stiller Tag. Ich habe aus dem Fenster geschaut und auf dich gewartet.")};

  std::vector<std::string> out;
  auto say = [&out](const std::string& format, std::vector<std::string> values = {}) {
    out.push_back(fillArgs(format, values));
  };
  int64_t pet = count(d, "pet");
  // Two tiers: 1 to 19 pets get the short line, 20 or more the longer one.
  if (pet >= 1 && pet <= 19)
    say(g.pick("%d-mal gestreichelt. Schnurr …", "Heute gab es %d Streicheleinheiten. Mehr, bitte!"), {num(pet)});
  if (pet >= 20)
    say(g.pick("Ich wurde heute %d-mal gestreichelt – ich bin ganz flauschig vor Glück!",
               "%d Streicheleinheiten! Mein Fell glänzt noch immer."),
        {num(pet)});
  if (int64_t n = count(d, "throw"); n >= 1)
    say(g.pick("Ich bin %d-mal durch die Luft geflogen. Wuiii!", "%d Flüge über den Bildschirm – ich bin quasi Pilot."),
        {num(n)});
  if (int64_t n = count(d, "feed"); n >= 1)
    say(g.pick("%d Kekse gefuttert. Mampf!", "Lecker: %d Kekse. Die Krümel verrate ich niemandem."), {num(n)});
  if (int64_t n = count(d, "dance"); n >= 1) say(L("Ich habe %d-mal getanzt."), {num(n)});
  if (int64_t n = count(d, "play"); n >= 1) say(L("Wir haben %d-mal zusammen gespielt."), {num(n)});
  if (count(d, "ufo") >= 1)
    say(g.pick("Die Aliens haben mich abgeholt! Oben gab es Sternenstaub-Kekse.",
               "Ausflug ins All – die Erde sieht von oben aus wie ein Keks."));
  if (count(d, "bin") >= 1) say(L("Ich bin im Papierkorb gelandet. Peinlich, aber gemütlich."));
  if (count(d, "visit") >= 1) say(L("Wir hatten Besuch!"));
  if (int64_t n = count(d, "claude"); n >= 1)
    say(g.pick("Claude hat %d Aufgaben erledigt – ich habe fleißig mitgefiebert.",
               "%d Aufgaben mit Claude geschafft. Wir sind ein tolles Team!"),
        {num(n)});
  // A wheel value starting with "coins:" gives the amount as text and one starting with "item:"
  // gives the item's display name. Any other non-empty value reads as the streak joker.
  if (d.wheel && !d.wheel->empty()) {
    const std::string& w = *d.wheel;
    if (w.rfind("coins:", 0) == 0)
      say(L("Am Glücksrad habe ich %s Münzen gewonnen."), {w.substr(6)});
    else if (w.rfind("item:", 0) == 0)
      say(L("Das Glücksrad hat mir „%s“ geschenkt!"), {itemDisplayName(w.substr(5))});
    else
      say(L("Am Glücksrad gab es einen Serien-Joker."));
  }
  if (d.events >= 1) {
    // Built by hand rather than through say, because the gold sentence may be appended to it.
    std::string s = fillArgs(L("Ich habe %d Glücksbringer gefangen."), {num(d.events)});
    if (d.gold >= 1) s += " " + L(std::string("Sogar einen goldenen!"));
    out.push_back(s);
  }
  if (!d.tricks.empty()) {
    // Trick names come from the current configuration's hub state; ids it does not know appear as
    // they are.
    std::vector<hubTrick> known = hubStateOf(getCfg()).tricks;
    for (const std::string& id : d.tricks)
      say(L("Ich habe einen neuen Trick gelernt: %s!"), {trickName(id, known)});
  }
  if (d.chest) say(L("Die Wochen-Truhe ging auf – Schatz gefunden!"));
  if (d.friends >= 1) say(L("Ich war bei Freunden zu Besuch."));
  // At most the first three new items get a sentence.
  for (size_t i = 0; i < d.items.size() && i < 3; i++) say(L("Neu im Schrank: %s."), {itemDisplayName(d.items[i])});
  if (d.streak >= 2) say(L("Unsere Serie: %d Tage! 🔥"), {num(d.streak)});
  return out;
}

// Accepts only "YYYY-MM-DD" with digits in every number position, so stoi cannot throw. ok() then
// rejects days a month does not have.
std::optional<year_month_day> dayDate(const std::string& day) {
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (day[i] < '0' || day[i] > '9') return std::nullopt;
  year_month_day ymd{year(std::stoi(day.substr(0, 4))), month(unsigned(std::stoi(day.substr(5, 2)))),
                     std::chrono::day(unsigned(std::stoi(day.substr(8, 2))))};
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

// English reads "Weekday, D Month" and German "Weekday, DD.MM."; a string that does not parse is
// returned as it is.
std::string diaryDate(const std::string& day) {
  auto ymd = dayDate(day);
  if (!ymd) return day;
  unsigned wd = weekday(sys_days(*ymd)).c_encoding();
  unsigned dd = unsigned(ymd->day()), mm = unsigned(ymd->month());
  if (uiEnglish) return std::string(enDays[wd]) + ", " + std::to_string(dd) + " " + enMonths[mm - 1];
  return std::string(deDays[wd]) + ", " + two(dd) + "." + two(mm) + ".";
}

// Plain text for the clipboard: a heading, then each day's date and its sentences as bullet lines.
std::string diaryAll(const std::vector<diaryDay>& days) {
  std::string out = L(std::string("Pemmis Tagebuch")) + "\n\n";
  for (const diaryDay& d : days) {
    out += diaryDate(d.day) + "\n";
    for (const std::string& s : diaryText(d)) out += "• " + s + "\n";
    out += "\n";
  }
  return out;
}

// Works on a snapshot. With no days it shows the error or a waiting note, plus a reload button.
// Otherwise it shows the copy button, the book and the page navigation.
void hubDiary(pagePainter& p) {
  diaryCache c = diarySnapshot();
  if (!c.days.empty()) hubRecapCard(p, c.days);
  p.card("📔", L(std::string("Pemmis Tagebuch")),
         L(std::string("Was Pemmi in den letzten zwei Wochen erlebt hat – jeden Tag eine Seite, die neueste zuerst.")));
  if (c.days.empty()) {
    if (!c.err.empty())
      p.callout("⚠", c.err, errYellow);
    else
      p.callout("⏳", L(std::string("Pemmi blättert gerade im Tagebuch …")), setMuted);
    RECT r = p.row(L(std::string("Neu laden")), "", sc(140));
    button(p, r, L(std::string("Laden")), btnNormal, [] { loadDiary(true); });
    return;
  }
  RECT r = p.row(L(std::string("Als Text teilen")), "", sc(260));
  // The handler copies the days shown now, so the clipboard gets this snapshot even if the cache
  // changes later.
  std::vector<diaryDay> days = c.days;
  button(p, r, "📋 " + L(std::string("In Zwischenablage kopieren")), btnNormal, [days] {
    if (setClipboardText(msgHwnd, diaryAll(days)))
      settingsFlash(L("Tagebuch kopiert ✓"), colOk);
    else
      settingsFlash(L("Kopieren hat nicht geklappt."), errYellow);
  });
  p.endCard();

  // Spreads round up. Example: 14 days give 7 spreads, and 3 days give 2, with the paw on the last
  // page. Days are non-empty here, so spreads is at least 1 and the clamp has a valid range,
  // pulling the page back after the diary shrinks.
  int spreads = int(c.days.size() + 1) / 2;
  diaryPage = std::clamp(diaryPage, 0, spreads - 1);
  int top = p.y;
  if (top + sc(380) > 0 && top < p.ctx->clientH) drawBook(p, c.days, top);
  p.y += sc(380) + sc(10);

  int mid = p.x + p.w / 2, half = sc(160), bw = sc(110), h = sc(34);
  // Spread 0 holds the newest days. Each button appears only when a neighbouring spread exists.
  if (diaryPage > 0)
    button(p, RECT{mid - half, p.y, mid - half + bw, p.y + h}, "◀ " + L(std::string("Neuer")), btnNormal,
           [] { diaryPage--; });
  stext(p.hdc, std::to_string(diaryPage + 1) + " / " + std::to_string(spreads), setFontBold, setDim, mid - half + bw,
        p.y, mid + half - bw, p.y + h, tmCentred);
  if (diaryPage < spreads - 1)
    button(p, RECT{mid + half - bw, p.y, mid + half, p.y + h}, L(std::string("Älter")) + " ▶", btnNormal,
           [] { diaryPage++; });
  p.y += sc(50);
}
