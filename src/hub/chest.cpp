// The weekly chest box, its opening and the reply.
#include "hub/chest.h"

#include <cmath>
#include <map>
#include <numbers>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/sound.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/itemsdb.h"
#include "hub/frame.h"
#include "hub/hubdraw.h"
#include "hub/hubstate.h"
#include "hub/rarity.h"
#include "hub/wheelseam.h"
#include "hub/world.h"
#include "mascot/mascot.h"
#include "settings/settings.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {
constexpr COLORREF green = 0x8CD278, tint = 0xE86CB0, hintYellow = 0x50C8FA, rayCol = 0x8CE6FF;

// The start of the current opening; empty when none runs. chestAnimating counts 4 s from it, and
// the reply may move it back.
steadyStamp animAt;
std::string item;
int64_t coins = 0;
// The win overlay waiting for its moment (reply + 1.3 s) and for the hub to be on screen.
steadyStamp winAt;
std::string winText, winItem;
bool winGold = false;

// Each string is one row of 14 cells that sprite draws cs pixels square, with its letters looked
// up in colours. The lid has five rows, the body six and the inside two.
const std::vector<std::string> body = {"DBBBBBBBBBBBBD", "DBBBBBGGBBBBBD", "DBBBBGKKGBBBBD",
                                       "DBBBBBGGBBBBBD", "DBBBBBBBBBBBBD", "DDDDDDDDDDDDDD"};
const std::vector<std::string> lid = {"..DDDDDDDDDD..", ".DBBBBBBBBBBD.", "DBBBBBBBBBBBBD", "DGGGGGGGGGGGGD",
                                      "DBBBBBBBBBBBBD"};
const std::vector<std::string> inside = {"DIIIIIIIIIIIID", "DIIIIIIIIIIIID"};
const std::map<char, COLORREF> colours = {
    {'B', 0x325F96}, {'D', 0x203E69}, {'G', 0x46BEF0}, {'K', 0x19283C}, {'I', 0x141E32}};

// Elapsed time since at, in fractional seconds.
double secondsSince(steadyTime at) { return std::chrono::duration<double>(steadyNow() - at).count(); }
}  // namespace

bool chestAnimating() { return animAt && steadyNow() - *animAt < 4s; }
double chestT() { return chestAnimating() ? secondsSince(*animAt) : 0; }

// Works on a copy of the configuration and refuses with a hint unless the play state is an object
// and the week's chest is ready. It clears item and coins before sending, so the box shows "…"
// until the reply arrives. The reply goes to chestReply and a failure to chestFailed.
void openChest() {
  Config c = getCfg();
  if (!c.playState->is_object() || !hubStateOf(c).week.chestReady) {
    settingsFlash(L("Erst alle Wochenziele schaffen"), hintYellow);
    return;
  }
  animAt = steadyNow();
  item.clear();
  coins = 0;
  playSoundOpt("achievement", false);
  funOp("chest", nullptr, chestReply, [](int, const std::string& msg) { chestFailed(msg); });
}

// An unparsable or non-object body is treated as an empty object, which gives 0 coins, no item and
// no rarity.
void chestReply(const std::string& replyBody) {
  json j = json::parse(replyBody, nullptr, false);
  if (!j.is_object()) j = json::object();
  coins = jsonInt(j, "coins");
  item = jsonText(j, "item");
  std::string rarity = jsonText(j, "rarity");
  steadyTime now = steadyNow();
  // However late the reply, the lid has just opened: the rise of the item is always seen.
  if (!animAt || now - *animAt > 1200ms) animAt = now - 1200ms;
  std::string text = "+" + itoa(coins) + " " + L(std::string("Münzen"));
  // When an item was won, its display name and rarity come first, then the coins text.
  if (!item.empty()) text = itemDisplayName(item) + " (" + rarityName(rarity) + ")  ·  " + text;
  winAt = now + 1300ms;
  winText = text;
  winItem = item;
  winGold = rarity == "legend";
}

// Stops the animation and shows the service's message. winAt is not touched here.
void chestFailed(const std::string& message) {
  animAt.reset();
  settingsFlash(message, hintYellow);
}

void chestUpdate() {
  // Polled on the clock. winAt is reset before the overlay opens, so each reply opens it at most
  // once, even while the hub stays on screen.
  if (!winAt || steadyNow() < *winAt || !hubOnScreenSeam()) return;
  winAt.reset();
  hubWinSeam("🎁 " + L(std::string("Wochen-Truhe!")), winText, winItem, winGold);
}

void resetChest() {
  animAt.reset();
  winAt.reset();
  item.clear();
  coins = 0;
}

// draw is false when the box lies off screen or the painter is in index mode. The animating and
// ready buttons are still called then, while the plain status texts need draw.
void hubChestBox(pagePainter& p, int l, int t, int r, int b, const Config& c) {
  if (!c.playState->is_object()) return;
  hubWeekState week = hubStateOf(c).week;
  bool animating = chestAnimating();
  double T = chestT();
  HDC dc = p.hdc;
  // cs is the size of one pixel cell of the chest; every chest offset below is a multiple of it.
  int cs = sc(6);
  bool draw = b > 0 && t < p.ctx->clientH && !p.ctx->indexMode;
  if (draw) {
    hubBox(dc, l, t, r, b, tint);
    stext(dc, "🎁 " + L(std::string("Wochen-Truhe")), setFontTitle, setText, l + sc(16), t + sc(14), r - sc(16),
          t + sc(36), tmLine);
    stext(dc, L("Alle drei Wochenziele schaffen – dann wartet mindestens ein seltenes Item."), setFontSmall, setDim,
          l + sc(16), t + sc(36), r - sc(16), t + sc(70), DT_WORDBREAK);
    // The chest's top sits 11 cells above a line sc(60) over the box's bottom, which leaves room
    // for the control. The goal rows stop before reaching it.
    int gy = t + sc(74), chestTop = b - sc(60) - 11 * cs;
    for (const hubWeekGoal& g : week.goals) {
      if (gy + sc(28) > chestTop) break;  // a longer list than the box holds never runs into the chest
      stext(dc, std::string(g.done ? "✅" : "◻") + " " + oneLine(g.text, 120), setFontSmall, setText, l + sc(16), gy,
            r - sc(70), gy + sc(18), tmLine);
      stext(dc, itoa(g.have) + "/" + itoa(g.goal), setFontSmall, setDim, r - sc(70), gy, r - sc(16), gy + sc(18),
            DT_RIGHT | DT_SINGLELINE);
      progressBar(dc, l + sc(16), gy + sc(21), r - sc(16), gy + sc(28), g.done ? green : tint,
                  g.goal < 1 ? 1.0f : float(g.have) / float(g.goal));
      gy += sc(36);
    }
    int cx = (l + r) / 2, A = chestTop;
    // The chest shows open when this week's chest was already opened and nothing runs, or once an
    // opening passes 0.8 s.
    bool open = (week.opened && !animating) || T > 0.8;
    int shake = 0;
    // During the first 0.8 s of an opening it shakes fast with an amplitude of 0.6 cell. A ready,
    // idle chest sways slowly at 0.3 cell.
    if (animating && T < 0.8)
      shake = int(std::sin(40 * T) * cs * 0.6);
    else if (week.chestReady && !animating)
      shake = int(std::sin(6 * dbT()) * cs * 0.3);
    int sx = cx - 14 * cs / 2 + shake;
    if (open) {
      // F scales the rays: from 0 at 0.8 s it grows to 1 at 1.3 s. An open chest without an
      // animation shows them fixed at 0.35.
      double F = animating ? std::min(1.0, (T - 0.8) * 2) : 0.35;
      for (int i = 0; F > 0 && i < 8; i++) {
        // The eight angles run from -pi to -pi/8 in steps of pi/8. Negative sines point up on
        // screen, so the rays fan over the chest, each made of four squares.
        double a = i * std::numbers::pi / 8 - std::numbers::pi;
        for (int k = 1; k <= 4; k++) {
          int x = cx + int(std::cos(a) * k * cs * 1.6 * F), y = A + 2 * cs + int(std::sin(a) * k * cs * 1.6 * F);
          fillRect(dc, RECT{x, y, x + cs / 2 + 1, y + cs / 2 + 1}, rayCol);
        }
      }
    }
    sprite(dc, sx, A + 5 * cs, cs, 0, 0, body, colours);
    if (open) {
      // When open, the inside shows 3 cells down and the lid is raised to 2 cells above A. When
      // closed, the lid sits at A, directly on the body.
      sprite(dc, sx, A + 3 * cs, cs, 0, 0, inside, colours);
      sprite(dc, sx, A - 2 * cs, cs, 0, 0, lid, colours);
      if (!item.empty() && animating && T > 1) {
        auto [slot, key] = itemSlotKey(item);
        if (const itemart::Item* it = dbItemKey(slot, key)) {
          // The item rises over 0.6 s from T = 1 to sc(40) above A. At T 1.3, m is 0.5 and the
          // icon sits sc(20) higher.
          double m = std::min(1.0, (T - 1) / 0.6);
          hubIcon(dc, it, cx - sc(30), A - int(m * sc(40)), sc(60), true);
        }
      }
    } else {
      sprite(dc, sx, A, cs, 0, 0, lid, colours);
    }
  }
  RECT ctl{l + sc(30), b - sc(50), r - sc(30), b - sc(14)};
  if (animating) {
    // During an opening the button does nothing; it shows the coins once the reply has set them.
    button(p, ctl, coins > 0 ? "+" + itoa(coins) + " 🪙" : "…", btnNormal, [] {});
  } else if (week.chestReady) {
    button(p, ctl, "🗝 " + L(std::string("Truhe öffnen")), btnPrimary, openChest);
  } else if (draw && week.opened) {
    stext(dc, "✓ " + L(std::string("Diese Woche schon geöffnet")), setFontBold, green, ctl.left, ctl.top, ctl.right,
          ctl.bottom, tmCentred);
  } else if (draw) {
    int64_t left = 0;
    // Counts the goals still open; each unfinished goal adds one.
    for (const hubWeekGoal& g : week.goals) left += !g.done;
    stext(dc, fillCounts(L("Noch %d Ziele bis zur Truhe"), {left}), setFontBold, setDim, ctl.left, ctl.top, ctl.right,
          ctl.bottom, tmCentred);
  }
}
