/*
 * Decides once a day whether the mascot announces new shop items or fresh daily offers, and thanks
 * the user for the launch gift. shopSignCheck gathers a shopSignFacts snapshot, and shopSignDue
 * decides from it alone. After that come a 60 s retry spacing and a full-screen test; then the day
 * is stored and the sign goes up, as a clickable sign in pet mode and as news otherwise.
 * shopMarkSeen records the seen items and today's offers when the hub's shop is shown, which
 * silences both triggers. shopSignUntil is shared by the sign, the menu row and the shop opener.
 */
#include "game/shopsign.h"

#include <algorithm>

#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/idle.h"
#include "win/mailbox.h"
#include "base/text.h"
#include "win/sound.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "kit/windows.h"
#include "game/adventure.h"
#include "play/play.h"
#include "mascot/fxwin.h"
#include "mascot/walker.h"
#include "kit/panel.h"
#include "pet/interact.h"
#include "pet/lucky.h"
#include "pet/petbubble.h"
#include "kit/widgets.h"
#include "web/news.h"

using nlohmann::json;
using namespace std::chrono_literals;
using steadyClock = std::chrono::steady_clock;

// Zero means the sign is down. shopSignCheck sets it 20 s ahead; opening the shop or marking it
// seen resets it to zero.
steadyClock::time_point shopSignUntil{};

namespace {
// The last attempt that passed shopSignDue. Attempts are spaced 60 s apart, including those
// stopped by a full-screen window.
steadyStamp shopSignTryAt;

std::string joined(const std::vector<std::string>& ids) {
  std::string s;
  // {"a","b"} gives "a,b"; an empty list gives "".
  for (auto& id : ids) s += (s.empty() ? "" : ",") + id;
  return s;
}

bool signUp() { return shopSignUntil != steadyClock::time_point{} && steadyNow() < shopSignUntil; }
}  // namespace

std::string todayKey() { return localDay(wallNow()); }

std::vector<std::string> shopNewItems(const Config& c) {
  std::vector<std::string> out;
  auto cat = getCatalog();
  if (!cat) return out;
  const auto& seen = *c.shopSeenNew;
  for (auto& it : cat->items) {
    // Skips items that are not new, are secret or have no positive price; the next line skips
    // items already seen or owned.
    if (!it.isNew || it.secret || it.price <= 0) continue;
    if (std::find(seen.begin(), seen.end(), it.id) != seen.end() || ownedSignedC(it.id, c)) continue;
    out.push_back(it.id);
  }
  return out;
}

std::string shopDailyKey(const Config& c) {
  auto ids = [](const json& list) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (auto& e : list)
      if (e.is_object() && e.contains("id") && e["id"].is_string()) out.push_back(e["id"].get<std::string>());
    return out;
  };
  const json& st = *c.playState;
  if (st.is_object() && st.contains("daily") && st["daily"].is_object()) {
    // The play state's daily list wins only if it yields at least one id; otherwise the
    // catalogue's list is used.
    auto v = ids(st["daily"].value("items", json()));
    if (!v.empty()) return joined(v);
  }
  if (auto cat = getCatalog(); cat && cat->raw.is_object()) return joined(ids(cat->raw.value("daily", json())));
  return "";
}

bool shopDailyIsNews(const Config& c, const std::string& today, const std::string& dailyKey) {
  return c.shopOpenDay != today && !dailyKey.empty() && dailyKey != c.shopDailyKey;
}

bool shopSignDue(const shopSignFacts& f) {
  if (f.off || !f.gameOn || f.signDay == f.today) return false;
  // The tour must be recorded and not running, more than 719 panel ticks must have passed, and a
  // catalogue must be loaded.
  if (!f.tourRecorded || f.tourStep != 0 || f.ticks <= 719 || !f.catalog) return false;
  if (f.menuOpen || f.signUp || f.held || f.withUfo || f.awayAtMate || f.speaking) return false;
  if (!(f.panelShown || f.petMode) || f.idle > 120s) return false;
  if (f.hubVisible || f.newsShowing) return false;
  // Even with every gate passed, the sign needs something to show: an unseen new item or fresh
  // daily offers.
  return f.newItems > 0 || f.dailyNews;
}

std::string shopSignText(int newItems) {
  if (newItems == 0) return L("Neue Tagesangebote");
  if (newItems == 1) return L("1 neues Teil");
  std::string t = L("%d neue Teile");
  // The first "%d" in the translated text takes the number, so 3 gives "3 neue Teile". A
  // translation without "%d" is used unchanged.
  if (size_t at = t.find("%d"); at != std::string::npos) t.replace(at, 2, std::to_string(newItems));
  return t;
}

void shopSignCheck() {
  Config c = getCfg();
  shopSignFacts f;
  f.off = c.shopSignOff;
  f.gameOn = gameOn(c);
  f.signDay = c.shopSignDay;
  f.today = todayKey();
  f.tourRecorded = !c.tourState.empty();
  f.tourStep = windowCalls().tourStep();
  f.ticks = panelState.tickCount;
  f.catalog = getCatalog() != nullptr;
  auto now = steadyNow();
  f.menuOpen = menuState.open;
  f.signUp = signActive();
  f.held = mascot.activity == mascotActivity::grabbed || mascot.activity == mascotActivity::flying;
  f.withUfo = onUfoTrip(mascot);
  f.awayAtMate = !mascot.awayAt.empty();
  f.speaking = now < speech.until;
  f.panelShown = panelState.visible;
  f.petMode = c.petMode;
  f.idle = idleFor();
  f.hubVisible = windowCalls().hubVisible();
  newsItem news;
  f.newsShowing = getNews(news);
  f.newItems = int(shopNewItems(c).size());
  f.dailyNews = shopDailyIsNews(c, f.today, shopDailyKey(c));
  if (!shopSignDue(f)) return;
  if (shopSignTryAt && now - *shopSignTryAt < 60s) return;
  // Stamped before the full-screen test, so a busy screen delays the next try by 60 s instead of
  // retrying on every check.
  shopSignTryAt = now;
  if (fullscreenBusy()) return;  // tried again after 60 s

  std::string text = shopSignText(f.newItems);
  std::string today = f.today;
  // The day is stored before the sign shows, so it appears at most once a day even if it is
  // dismissed at once.
  applyCfg([today](Config& x) { x.shopSignDay = today; });
  shopSignUntil = now + 20s;
  std::string title = L("Neu im Shop! 🛍️");
  mascot.hopAt = now;
  if (c.petMode) {
    showSign(title, text + " · " + L("Klick mich!"), 20s);
    speech.signClick = openShopFromSign;
  } else {
    showNews(title, {text, L("Im Menü: „🛍 Neu im Shop ansehen“")}, 20s);
    say(L("Psst … neue Sachen im Shop!"), 3s);
  }
  kickAnim();
}

void shopMarkSeen() {
  Config c = getCfg();
  std::string today = todayKey();
  std::vector<std::string> isNew;
  if (auto cat = getCatalog())
    for (auto& it : cat->items)
      if (it.isNew) isNew.push_back(it.id);
  std::string daily = shopDailyKey(c);
  // The lists are compared as joined strings, so a change of order also counts as a change. The
  // config write goes through onGUI.
  if (c.shopOpenDay != today || c.shopDailyKey != daily || joined(isNew) != joined(*c.shopSeenNew)) {
    onGUI([today, daily, isNew] {
      applyCfg([&](Config& x) {
        x.shopOpenDay = today;
        x.shopDailyKey = daily;
        x.shopSeenNew = isNew;
      });
    });
  }
  if (signUp()) {
    shopSignUntil = {};
    // The sign is put away only when a clickable sign is up, as in pet mode; otherwise only the
    // time is cleared.
    if (speech.signClick) putSignAway();
  }
}

void openShopFromSign() {
  shopSignUntil = {};
  putSignAway();
  // Outside pet mode the sign was shown as news, so the news is hidden as well.
  if (!getCfg().petMode) hideNews();
  windowCalls().freshShop();
  windowCalls().openHub("shop");
}

std::vector<mItem> shopSignMenuItems() {
  if (!signUp()) return {};
  return {named("shop", selRow(
                           std::string("🛍 ") + L("Neu im Shop ansehen"), 0x50D2FA,
                           [] {
                             panelCalls().closeMenu();
                             openShopFromSign();
                           },
                           L("öffnet den Shop im Pemmi-Hub")))};
}

// ---------------------------------------------------------------- the launch gift

bool isLaunchGift(const std::string& kind, int64_t, const std::string& id, const std::string& text) {
  if (kind != "item") return false;
  // The count argument is not used. An id containing "uq_launch", or one of the phrases in the
  // lowercased text, is enough.
  if (id.find("uq_launch") != std::string::npos) return true;
  std::string t = asciiLower(text);
  for (const char* w : {"launch", "beim start", "start-geschenk", "startgeschenk"})
    if (t.find(w) != std::string::npos) return true;
  return false;
}

void launchGiftThanks(const std::string& id, const std::string& name) {
  std::string thanks = L("Danke, dass du beim Start dabei bist! 👑");
  if (windowCalls().hubVisible()) windowCalls().celebrate(std::string("👑 ") + L("Danke!"), thanks, id, true);
  // The 4.2 s wait runs in the goSafe task. The sign or speech then goes through onGUI, after the
  // hub's overlay has already shown.
  goSafe("launch-gift", [thanks, name] {
    playWait(4200ms, nullptr);
    onGUI([thanks, name] {
      auto now = steadyNow();
      if (getCfg().petMode)
        showSign(thanks, "🎁 " + oneLine(name, 34) + "\n" + L("Ein Geschenk nur für die ersten Pemmis"), 10s);
      else
        say(thanks, 6s);
      mascot.hopAt = now;
      mascot.happyUntil = now + 3s;
      spawnHearts(6);
      launchFireworks();
      playSoundOpt("achievement", false);
      kickAnim();
    });
  });
}
