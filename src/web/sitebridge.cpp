/*
 * Carries twin events from the website to the mascot. Every 1.5 s siteBridge calls bridgePass,
 * which posts the mascot's name and state, reads the reply's event names, merges them into a queue
 * of at most ten and posts msgBridgeEvents. The GUI thread's runBridgeEvents then empties the
 * queue and plays each event; bridgeMu is held only to copy, swap or replace the queue.
 */
#include "web/sitebridge.h"

#include <map>
#include <mutex>

#include "base/config.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "base/wake.h"
#include "win/mailbox.h"
#include "mascot/feelings.h"
#include "mascot/sitetimes.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "web/sitevisit.h"
#include "web/webclient.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {
std::mutex bridgeMu;
std::vector<std::string> queue;  // guarded by bridgeMu

constexpr size_t queueMax = 10;
}  // namespace

std::vector<std::string> bridgeQueueAdd(std::vector<std::string> q, const std::vector<std::string>& events) {
  q.insert(q.end(), events.begin(), events.end());
  // Oldest entries are dropped first: 8 queued plus 5 new make 13, and the first 3 go.
  if (q.size() > queueMax) q.erase(q.begin(), q.end() - queueMax);
  return q;
}

json bridgeBody(const std::string& mascotName, bool romping) {
  return {{"name", mascotName.empty() ? std::string("Pemmi") : mascotName}, {"state", romping ? "visiting" : "here"}};
}

std::vector<std::string> bridgeEvents(const std::string& body) {
  json j = parseJsonIn(body, "twin reply", 1u << 16);
  std::vector<std::string> out;
  const json* ev = jsonMember(j, "events");
  if (!ev || !ev->is_array()) return out;
  // Only the newest ten can matter; names are short words, a long text is no event of ours.
  size_t from = ev->size() > queueMax ? ev->size() - queueMax : 0;
  for (size_t i = from; i < ev->size(); i++)
    if ((*ev)[i].is_string()) out.push_back(cutUtf8((*ev)[i].get<std::string>(), 32));
  return out;
}

const std::vector<std::string>& bridgeLines(const std::string& event) {
  static const std::map<std::string, std::vector<std::string>> lines = {
      {"pet", {"Hey, ich will auch gestreichelt werden! 😄", "Mein Zwilling wird gestreichelt!", "Hihi!"}},
      {"ufo", {"Ein UFO! Halt ihn fest!", "Nicht mitnehmen, das ist mein Zwilling!"}},
      {"feed", {"Kekse?! Ich will auch! 🍪", "Teilen nicht vergessen!", "Mampf … ach nee, das war er."}},
      {"wave", {"Huhu, Zwilling! 👋", "Da bist du ja!"}},
      {"dance", {"♪ Wir tanzen zusammen! ♫"}},
      {"throw", {"Wuiii – flieg, Zwilling, flieg!", "Hahaha, nochmal!", "Pass auf, gleich lande ich bei dir!"}},
  };
  static const std::vector<std::string> none;
  auto it = lines.find(event);
  return it == lines.end() ? none : it->second;
}

bool bridgePass(steadyTime now) {
  siteTimes t = siteTimesNow();
  // False means nothing was sent; a failed request or a reply without events still returns true.
  if (!siteBridgeWindow(t.visitStart, t.lastSeen, now)) return false;
  Config c = getCfg();
  if (c.gameOff) return false;
  HttpRequest req = webRequest("POST", "/api/twin?op=app", 6000);
  req.headers.push_back({"Content-Type", "application/json"});
  // The walk's end time alone: the mascot's record belongs to the GUI thread, and a visit walk
  // that ended early (a grab, the site left) has cleared it there.
  bool romping = t.rompUntil && now < *t.rompUntil;
  req.body = bridgeBody(c.mascotName, romping).dump(-1, ' ', false, json::error_handler_t::replace);
  HttpResponse res = httpDo(req);
  if (!res.ok()) return true;
  std::vector<std::string> events = bridgeEvents(res.body);
  if (events.empty()) return true;
  {
    std::lock_guard lk(bridgeMu);
    // Events the GUI thread has not taken yet stay ahead of the new ones.
    queue = bridgeQueueAdd(std::move(queue), events);
  }
  postEvent(msgBridgeEvents, 0);
  return true;
}

void siteBridge() {
  wakeSignal tick;  // nothing sends to it: the 1.5 s rounds
  for (;;) {
    tick.wait(1500ms);
    bridgePass(steadyNow());
  }
}

void runBridgeEvents() {
  std::vector<std::string> events;
  {
    std::lock_guard lk(bridgeMu);
    // The swap empties the queue before the visit check, so events are dropped, not kept, when no
    // visit started or it began over 6 minutes ago.
    events.swap(queue);
  }
  siteTimes t = siteTimesNow();
  if (!t.visitStart || steadyNow() - *t.visitStart > 6min) return;
  for (const std::string& e : events) {
    mascot.hopAt = steadyNow();
    if (e == "pet") mascot.happyUntil = steadyNow() + 2s;
    if (e == "wave") waveFor(2s);
    if (e == "dance") dance();
    const auto& lines = bridgeLines(e);
    // Each event gives a hop, pet, wave and dance add gestures, a known event adds a line (3 s for
    // ufo, else 2.5 s), and one kickAnim follows all.
    if (!lines.empty()) say(pickLine(lines), e == "ufo" ? 3000ms : 2500ms);
  }
  kickAnim();
}

std::vector<std::string> bridgeQueue() {
  std::lock_guard lk(bridgeMu);
  return queue;
}

void resetBridge() {
  std::lock_guard lk(bridgeMu);
  queue.clear();
}
