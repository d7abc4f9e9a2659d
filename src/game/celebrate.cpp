/*
 * Turns queued game-service rewards into mascot effects. celebrationOf only decides which effects
 * one reward earns and has no side effects; onCelebrate takes the next queued reward, looks up an
 * item's display name and rarity, and plays whatever that decision asks for. keepQueuedRewards
 * appends rewards still queued to the configuration's rewardsWaiting list, up to kRewardsKept
 * entries. celebrateKeptRewards reads that list back, clears it in the same update and hands it to
 * celebrate.
 */
#include "game/celebrate.h"

#include <algorithm>

#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "pet/itemnames.h"
#include "play/items.h"
#include "game/shopsign.h"
#include "play/rarity.h"
#include "mascot/feelings.h"
#include "mascot/fxwin.h"
#include "pet/interact.h"
#include "pet/needs.h"
#include "pet/petbubble.h"
#include "web/update.h"

using nlohmann::json;
using namespace std::chrono_literals;

celebration celebrationOf(const playReward& r, const std::string& name, const std::string& rarity) {
  celebration c;
  std::string n = std::to_string(r.n);
  if (r.kind == "item") {
    c.hop = true;
    c.hearts = 4;
    int rank = rarityRank(rarity);
    // Only ranks above epic, other than secret, get confetti and a 3 s sparkle; fireworks also
    // need a rank above legend.
    if (rank > rarityRank("epic") && rank != rarityRank("secret")) {
      c.confetti = true;
      c.sparkleMs = 3000;
      c.fireworks = rank > rarityRank("legend");
    }
    c.title = std::string("🎁 ") + L("Neu im Schrank:") + " " + rarityStars(rarity);
    c.line = oneLine(name, 34) + " · " + rarityName(rarity);
  } else if (r.kind == "level") {
    c.hop = true;
    c.happyMs = 2000;
    c.confetti = true;
    c.sound = true;
    // The spin is kept for the reward whose n is exactly 10, so level 10 spins and levels 9 or 11
    // do not.
    c.spin = r.n == 10;
    c.title = std::string(L("Level")) + " " + n + "! 🎉";
    c.line = r.text.empty() ? L("Pemmi wird größer!") : oneLine(r.text, 40);
  } else if (r.kind == "quest") {
    c.happyMs = 1500;
    c.coins = r.n >= 1;
    c.coinN = r.n;
    c.toast = std::string("✅ ") + L("Aufgabe geschafft:") + " " + oneLine(r.text, 60);
    if (r.n >= 1) c.toast += "  +" + n + " 🪙";
  } else if (r.kind == "streak") {
    c.hop = true;
    c.sparkleMs = 3000;
    c.coins = r.n >= 1;  // a little pop; the coins themselves come with their own reward
    c.title = "🔥 " + n + " " + L(std::string("Tage am Stück!"));
    c.line = oneLine(r.text, 40);
  } else if (r.kind == "coins") {
    // A positive count pops coins with a spoken "+n"; a count of 0 or less with text gives hearts
    // and the text instead; with neither, the celebration stays empty.
    if (r.n >= 1) {
      c.coins = true;
      c.coinN = r.n;
      c.speech = "+" + n + " 🪙";
      c.speechMs = 2500;
    } else if (!r.text.empty()) {
      c.hearts = 4;
      c.speech = oneLine(r.text, 60);
      c.speechMs = 3500;
    }
  } else if (!r.text.empty()) {
    c.speech = oneLine(r.text, 60);
    c.speechMs = 3000;
  }
  return c;
}

void onCelebrate() {
  // Each call handles at most one reward and returns at once when nothing is queued.
  std::optional<playReward> next = nextQueuedReward();
  if (!next) return;
  playReward r = std::move(*next);
  bool pet = getCfg().petMode;
  std::string name, rarity;
  bool gift = false;
  if (r.kind == "item") {
    name = itemDisplayName(r.id);
    // itemDisplayName hands back the id itself when no source knows it, so in that case the
    // reward's own text is used as the name.
    if (!r.text.empty() && name == r.id) name = r.text;
    gift = isLaunchGift(r.kind, r.n, r.id, r.text);
    // A launch gift always shows as "unique", whatever rarity the item has elsewhere.
    rarity = gift ? "unique" : itemRarity(r.id);
  }
  celebration c = celebrationOf(r, name, rarity);
  auto now = steadyNow();
  // spoke records whether the mascot will talk during this reward; confetti then uses the burst
  // form so the spoken line stays readable.
  bool spoke = !c.speech.empty();
  if (!c.title.empty()) {
    // In pet mode the title and line go on a sign for 4 s; otherwise they are spoken together for
    // 3.5 s, and that counts as speech.
    if (pet) {
      showSign(c.title, c.line, 4000ms);
    } else {
      say(c.line.empty() ? c.title : c.title + " " + c.line, 3500ms);
      spoke = true;
    }
  }
  if (!c.speech.empty()) say(c.speech, std::chrono::milliseconds(c.speechMs));
  if (!c.toast.empty()) updToast(c.toast, colOk);
  if (c.hop) mascot.hopAt = now;
  if (c.happyMs) mascot.happyUntil = now + std::chrono::milliseconds(c.happyMs);
  if (c.hearts) spawnHearts(c.hearts);
  if (c.confetti) spoke ? confettiBurst() : confetti();  // the reward's own line stays
  if (c.sparkleMs) setEmotion("sparkle", std::chrono::milliseconds(c.sparkleMs));
  if (c.fireworks) launchFireworks();
  if (c.sound) playSoundOpt("achievement", false);
  // coinN is 64-bit and is clamped into int range before coinPop; a negative count, for example,
  // becomes 0.
  if (c.coins) coinPop(int(std::clamp<int64_t>(c.coinN, 0, INT32_MAX)));
  if (c.spin) startSpin();
  if (gift) launchGiftThanks(r.id, name);
  kickAnim();
}

// ---------------------------------------------------------------- across a restart

void keepQueuedRewards() {
  std::vector<playReward> left = takeQueuedRewards();
  // With nothing left in the queue, the configuration is not touched.
  if (left.empty()) return;
  updateCfg([&](Config* c) {
    // A list already kept from before is extended; anything that is not an array is replaced by a
    // fresh list.
    json list = c->rewardsWaiting->is_array() ? *c->rewardsWaiting : json::array();
    for (auto& r : left) {
      if (list.size() >= kRewardsKept) break;  // the next start shows no more than that anyway
      list.push_back({{"kind", r.kind}, {"n", r.n}, {"id", r.id}, {"text", r.text}});
    }
    c->rewardsWaiting = rawJson(std::move(list));
  });
}

void celebrateKeptRewards() {
  json list;
  // The list is read and reset in one update, so the kept rewards are celebrated on one start
  // only.
  updateCfg([&](Config* c) {
    list = *c->rewardsWaiting;
    c->rewardsWaiting.reset();
  });
  if (!list.is_array()) return;
  std::vector<playReward> rewards;
  for (auto& e : list) {
    // Missing or non-string fields read as an empty string.
    auto text = [&](const char* k) {
      auto it = e.find(k);
      return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Entries that are not objects, or that have no kind, are skipped; n goes through jsonInt.
    if (!e.is_object() || text("kind").empty()) continue;
    rewards.push_back({text("kind"), jsonInt(e, "n"), text("id"), text("text")});
    if (rewards.size() >= kRewardsKept) break;  // a hand-edited file cannot queue an endless show
  }
  celebrate(rewards);
}
