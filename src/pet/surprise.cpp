/*
 * Rolls the daily surprise hat and keeps the comma-separated album of collected hats. rollSurprise
 * draws its random numbers outside the config lock, then hands them to takeSurprise, which checks
 * the date again on the live record and updates it. The announcement uses the returned
 * surpriseRoll. hasCollected is the membership test used by both takeSurprise and albumText.
 */
#include "pet/surprise.h"

#include "base/config.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "bridge/state.h"
#include "play/play.h"
#include "mascot/state.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "mascot/attire.h"

using namespace std::chrono_literals;

// Walks the segments between commas; the <= bound lets the final segment after the last comma be
// checked. An empty key never matches, even against empty segments.
bool hasCollected(const std::string& key, const Config& c) {
  const std::string& list = c.collected;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (list.compare(start, end - start, key) == 0 && !key.empty()) return true;
    start = end + 1;
  }
  return false;
}

surpriseRoll takeSurprise(Config& c, const std::string& today, int draw, size_t hat) {
  surpriseRoll r;
  // The date is checked again under the lock, because another caller may have rolled the day after
  // rollSurprise's early check.
  if (c.surpriseDate == today) return r;
  r.rolled = true;
  c.surpriseDate = today;
  // A day without a hit leaves surpriseItem empty.
  c.surpriseItem.clear();
  // draw runs 0 to 99, so a hit comes up 20 times in 100.
  if (draw >= 20 || hat >= headTable.size()) return r;
  const headDef& h = headTable[hat];
  r.hit = true;
  r.name = h.name;
  c.surpriseItem = h.key;
  if (!hasCollected(h.key, c)) {
    r.isNew = true;
    std::string list = c.collected + "," + h.key;
    // Trims outer commas: an empty album becomes ",cap" and then "cap".
    size_t a = list.find_first_not_of(','), b = list.find_last_not_of(',');
    c.collected = a == std::string::npos ? std::string() : list.substr(a, b - a + 1);
  }
  return r;
}

void rollSurprise() {
  std::string today = localDay(wallNow());
  // This early exit avoids the random draws and the config lock on days already rolled.
  if (getCfg().surpriseDate == today) return;
  int draw = int(randBelow(100));
  size_t hat = size_t(randBelow(int64_t(headTable.size())));
  surpriseRoll r;
  updateCfg([&](Config* c) { r = takeSurprise(*c, today, draw, hat); });
  if (!r.hit) return;
  mascot.hopAt = steadyNow();
  say("Überraschung!", 4s);
  std::string text = L("Überraschung! Heute trage ich: ") + L(r.name);
  if (r.isNew) text += L(" (neu im Sammelalbum!)");
  {
    std::lock_guard lk(sessionState.mu);
    sessionState.toast(text, 0xAA96FF, 15s);
  }
  sessionState.changed();
  spawnHearts(3);
  kickAnim();
}

std::string albumText(const Config& c) {
  std::string names;
  int n = 0;
  for (const headDef& h : headTable) {
    if (!hasCollected(h.key, c)) continue;
    names += (n ? ", " : "") + L(h.name);
    n++;
  }
  // The count comes first, then the localized names, for example "2/5 gesammelt: …"; with none
  // collected, only "0/5 gesammelt".
  std::string text = std::to_string(n) + "/" + std::to_string(headTable.size()) + " " + L("gesammelt");
  if (n > 0) text += ": " + names;
  return text;
}
