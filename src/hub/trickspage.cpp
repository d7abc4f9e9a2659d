// The tricks page and training. What a row offers follows the play state alone.
#include "hub/trickspage.h"

#include <algorithm>
#include <map>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "hub/hub.h"
#include "hub/season.h"
#include "hub/wheelseam.h"
#include "hub/world.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "pet/trickrules.h"
#include "pet/tricks.h"
#include "settings/settings.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {
constexpr COLORREF green = 0x8CD278;
}

// When the play state has a list, it is used as is. Otherwise each catalogue trick becomes a row
// with its days and the fixed values 0, false, false in place of play-state progress.
std::vector<hubTrick> trickList(const hubStateExtra& h, const hubCatalogExtra& cat) {
  if (!h.tricks.empty()) return h.tricks;
  std::vector<hubTrick> out;
  for (const catTrick& t : cat.tricks) out.push_back(hubTrick{t.id, t.name, 0, t.days, false, false});
  return out;
}

// An item's name comes first, then the pick placeholder, then a positive coin count. Anything else
// gives "", which hides the reward in the row.
std::string trickRewardText(const json& reward) {
  if (!reward.is_object()) return "";
  if (std::string item = jsonText(reward, "item"); !item.empty()) return itemDisplayName(item);
  if (!jsonText(reward, "pick").empty()) return L("ein Trick-Item");
  if (int64_t coins = jsonInt(reward, "coins"); coins > 0) return itoa(coins) + " 🪙";
  return "";
}

// An item in reward beats coins, and coins below 1 give no line. Without a reward item, the first
// string in items replaces the whole result, so reward coins 50 with items ["x"] shows x instead
// of the coins.
trickWin trickLearnedReward(const json& reply) {
  trickWin w;
  const json* reward = jsonMember(reply, "reward");
  const json& r = reward ? *reward : json();
  std::string prefix = L("Belohnung:");
  if (std::string item = jsonText(r, "item"); !item.empty()) {
    w = {prefix + " " + itemDisplayName(item), item};
  } else if (int64_t coins = jsonInt(r, "coins"); coins >= 1) {
    w.line = prefix + " +" + itoa(coins) + " 🪙";
  }
  if (w.item.empty())
    if (const json* items = jsonMember(reply, "items"); items && items->is_array() && !items->empty() &&
                                                         (*items)[0].is_string()) {
      std::string first = (*items)[0].get<std::string>();
      w = {prefix + " " + itemDisplayName(first), first};
    }
  return w;
}

void trainReply(const std::string& id, const std::string& name, const std::string& body) {
  json j = parseJsonIn(body, "train");
  // A body that isn't an object reads as empty, so it takes the not-learned path.
  if (!j.is_object()) j = json::object();
  // Not learned yet: a flash with days and need, a hop, a line of speech and an animation kick.
  if (!jsonBool(j, "learned")) {
    settingsFlash(fillCounts(L("Trainiert! %d / %d Tage – morgen weiter."), {jsonInt(j, "days"), jsonInt(j, "need")}),
                  colOk);
    mascot.hopAt = steadyNow();
    say(L("Puh, Training! Morgen wieder?"), 3s);
    kickAnim();
    return;
  }
  // Learned: the win seam shows the reward, then the mascot performs the trick.
  trickWin w = trickLearnedReward(j);
  std::string title = std::string(trickLookup(id).icon) + " " + fillName(L("„%s“ gelernt!"), name);
  hubWinSeam(title, w.line, w.item, false);
  startTrick(id);
}

// Success goes to trainReply; a failure only flashes its message.
void trainTrick(const std::string& id, const std::string& name) {
  funOp("train", json{{"trick", id}}, [id, name](const std::string& body) { trainReply(id, name, body); },
        [](int, const std::string& msg) { settingsFlash(msg, 0x50C8FA); });
}

void hubTricks(pagePainter& p, const Config& c) {
  hubStateExtra h = hubStateOf(c);
  hubCatalogExtra cat = hubCatalogNow();
  std::vector<hubTrick> list = trickList(h, cat);
  int64_t learned = std::count_if(list.begin(), list.end(), [](const hubTrick& t) { return t.learned; });
  p.card("🤸", L("Tricks"),
         L("Jeden Trick einmal am Tag trainieren. Nach ein paar Trainingstagen kann Pemmi ihn – dann gibt's eine "
           "Belohnung und Pemmi zeigt ihn dir auf dem Desktop, wann immer du willst."));
  p.cardBadge(itoa(learned) + " / " + itoa(int64_t(list.size())), colAccent);
  if (list.empty()) {
    p.callout("⏳", L("Die Tricks kommen mit dem nächsten Abgleich."), setMuted);
    return;
  }
  // When catalogue ids repeat, the first entry's reward is kept.
  std::map<std::string, std::string> rewards;
  for (const catTrick& t : cat.tricks)
    if (!rewards.count(t.id)) rewards[t.id] = trickRewardText(t.reward);
  // Without a play state, untrained tricks get no button.
  bool playing = c.playState->is_object();
  HDC dc = p.hdc;
  int x = p.x, w = p.w;
  for (const hubTrick& t : list) {
    int y = p.y;
    // Each row is 70 px tall. Rows that are off screen or in index mode skip painting, but their
    // button calls still run.
    bool onScreen = y + sc(70) > 0 && y < p.ctx->clientH && !p.ctx->indexMode;
    // A separator goes above every row except the painter's first.
    if (p.rows > 0 && onScreen) fillRect(dc, RECT{x, y, x + w, y + sc(1)}, setLine);
    if (onScreen) {
      stext(dc, trickLookup(t.id).icon, setFontIconBig, setText, x, y + sc(12), x + sc(40), y + sc(48), tmCentred);
      stext(dc, t.name, setFontBold, setText, x + sc(50), y + sc(10), x + w - sc(166), y + sc(30), tmLine);
      std::string status;
      if (t.learned) {
        status = "✓ " + L(std::string("gelernt"));
      } else {
        // Days are clamped to the need, so 5 of 3 shows "3 / 3".
        status = fillCounts(L("%d / %d Trainingstage"), {std::min(t.days, t.need), t.need});
        if (auto r = rewards.find(t.id); r != rewards.end() && !r->second.empty())
          status += "  ·  " + L(std::string("Belohnung:")) + " " + r->second;
      }
      stext(dc, status, setFontSmall, setDim, x + sc(50), y + sc(30), x + w - sc(166), y + sc(48), tmLine);
      // Learned tricks, and tricks with a need below 1, show a full bar.
      float f = t.learned || t.need < 1 ? 1.0f : float(t.days) / float(t.need);
      progressBar(dc, x + sc(50), y + sc(52), x + w - sc(166), y + sc(60), t.learned ? green : colAccent, f);
    }
    RECT ctl{x + w - sc(150), y + sc(18), x + w, y + sc(52)};
    std::string id = t.id, name = t.name;
    // A learned trick can be shown at any time. A trick trained today gets a note and no button.
    if (t.learned) {
      button(p, ctl, "▶ " + L(std::string("Zeigen")), btnPrimary, [id] { startTrick(id); });
    } else if (t.trainedToday) {
      if (onScreen)
        stext(dc, "✓ " + L(std::string("Heute trainiert")), setFontBold, green, ctl.left, ctl.top, ctl.right,
              ctl.bottom, tmCentred);
    } else if (playing) {
      button(p, ctl, L("Heute trainieren"), btnNormal, [id, name] { trainTrick(id, name); });
    }
    p.y += sc(70);
    p.rows++;
  }
  // The menu tip appears once at least one trick is learned.
  if (learned > 0) p.info(L("Tipp: „Trick zeigen“ gibt's auch direkt im Menü (Hotkey)."), setDim);
}
