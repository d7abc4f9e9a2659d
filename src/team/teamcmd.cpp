// Pet commands: the wire form, the queue, the guest's reactions and the three menu providers.
#include "team/teamcmd.h"

#include <deque>
#include <mutex>

#include "base/config.h"
#include "base/i18n.h"
#include "base/random.h"
#include "bridge/toast.h"
#include "mascot/speech.h"
#include "kit/menu.h"
#include "team/team.h"
#include "team/teamthrow.h"
#include "team/teamwin.h"
#include "web/update.h"
#include "win/mailbox.h"
#include "win/tables.h"

using namespace std::chrono_literals;

namespace {
// The colour of this file's headers and toasts: the guest and away pages' headers, the
// owner-override toast and the menu row to the guest page.
constexpr uint32_t colTeam = 0xAA96FF;

// One received command as queuePetCmd got it: the sender's member id, the sender's name for the
// toast, and the text still in wire form.
struct petCmdIn {
  std::string from, name, text;
};
// Filled by queuePetCmd on any thread and emptied by runPetCmds on the GUI thread; while 20 wait,
// a newly arriving command is dropped rather than the oldest.
std::deque<petCmdIn> petCmdQueue;  // guarded by teamMu

// The index comes from randBelow over the list's size, so a call with three lines picks one of
// those three.
std::string pickLine(std::initializer_list<const char*> lines) {
  return *(lines.begin() + randBelow(int64_t(lines.size())));
}

// Dereferences visitState.guest, so every caller checks for a guest first; the bubble shows for 3
// s from now.
void guestSay(const std::string& line) {
  visitState.guest->text = line;
  visitState.speechUntil = steadyNow() + 3s;
}

// The row runs the command and closes the menu.
std::function<void()> then(std::function<void()> fn) {
  // The closure owns fn; closeMenu runs only after fn has returned.
  return [fn = std::move(fn)] {
    fn();
    panelCalls().closeMenu();
  };
}

// Used as the first row of the guest and away pages: text is the title, sub its second text.
mItem header(const std::string& text, const std::string& sub, uint32_t color) {
  mItem h;
  h.kind = rowHeader;
  h.text = text;
  h.sub = sub;
  h.color = color;
  return h;
}
}  // namespace

// The lock covers only the push; postEvent runs even when the command was dropped for a full
// queue, and runPetCmds then finds what is there.
void queuePetCmd(const std::string& from, const std::string& name, const std::string& text) {
  {
    std::lock_guard lk(teamMu);
    if (petCmdQueue.size() < 20) petCmdQueue.push_back({from, name, text});
  }
  postEvent(msgPetCmds);
}

// The queue is swapped out under teamMu and the commands run unlocked, so sending replies or notes
// from handlePetCmd happens without teamMu held; commands queued meanwhile wait for the next
// msgPetCmds.
void runPetCmds() {
  std::deque<petCmdIn> cmds;
  {
    std::lock_guard lk(teamMu);
    cmds.swap(petCmdQueue);
  }
  for (const petCmdIn& c : cmds) handlePetCmd(c.from, c.name, c.text);
}

// Verb "staying" with arg "120" goes out as the text "cmd:staying|120" in a "prank" event
// addressed only to member to.
void sendPetCmd(const std::string& to, const std::string& verb, const std::string& arg) {
  if (to.empty()) return;
  teamQueueEventTo("prank", "cmd:" + verb + "|" + arg, "", to);
}

void handlePetCmd(const std::string& from, const std::string& name, const std::string& text) {
  auto [verb, arg] = splitPetCmd(text);
  // The host's notes about our mascot away are taken from any sender and never reach the guest
  // code below.
  if (verb == "moved" || verb == "staying" || verb == "left") {
    awayHostNote(from, verb, arg);
    return;
  }
  // A command counts only from the owner of the guest visiting now; a third mate's "cmd:dance|" or
  // one arriving after the guest left is dropped silently.
  if (!visitState.guest || from.empty() || from != visitState.guest->ownerID) return;
  // Set before applying, so guestCmd refuses the host's own commands for the next 90 s.
  visitState.ownerCmdUntil = steadyNow() + 90s;
  applyGuestCmd(verb, true);
  updToast(name + " " + L("steuert sein Tier selbst – das hat Vorrang."), colTeam);
}

// fromOwner only changes "stay": when the host chose it, the owner is told "staying|120"; when the
// owner sent it, nothing is echoed back. An unknown verb only reaches kickAnim.
void applyGuestCmd(const std::string& verb, bool fromOwner) {
  if (!visitState.guest) return;
  steadyTime now = steadyNow();
  pxRect wa = visitArea();
  if (verb == "stay") {
    visitState.stayUntil = now + 120s;
    // A guest already leaving is turned back to resting; other modes are left as they are.
    if (visitState.mode == "leave") setVisitMode("rest");
    if (!fromOwner && !visitState.guest->ownerID.empty()) sendPetCmd(visitState.guest->ownerID, "staying", "120");
    guestSay(pickLine({"Okay, ich bleib noch!", "Juhu, länger hier!"}));
  } else if (verb == "wave") {
    visitState.hopAt = now;
    guestSay(pickLine({"Huhu!", "Hallo!", "Winke winke!"}));
  } else if (verb == "come") {
    POINT c{};
    GetCursorPos(&c);
    // The guest is centred on the cursor: cursor x 500 with width 64 gives 468, then clamped so
    // the whole body stays between wa.left and wa.right.
    double x = double(c.x - visitState.size.w / 2);
    visitState.move.targetX = std::max(double(wa.left), std::min(x, double(wa.right - visitState.size.w)));
    // Only these modes switch to walking; in any other mode just the target moves.
    if (visitState.mode == "rest" || visitState.mode == "leave" || visitState.mode == "walk") setVisitMode("walk");
    guestSay(pickLine({"Ich komme!", "Bin unterwegs!"}));
  } else if (verb == "home") {
    visitState.stayUntil = {};
    // Clears any stay; only a resting or walking guest turns to leave, others just say goodbye.
    if (visitState.mode == "rest" || visitState.mode == "walk") {
      visitState.move.targetX = leaveTargetX(wa, visitState.move.x, visitState.size.w);
      setVisitMode("leave");
    }
    guestSay(pickLine({"Tschüss!", "Bis bald!"}));
  } else if (verb == "dance") {
    visitState.danceUntil = now + 4s;
    guestSay("♪ ♫ ♪");
  } else if (verb == "pet") {
    visitState.hopAt = now;
    guestSay(pickLine({"Hihi, das kitzelt! ♥", "♥ Danke!", "Schnurr …"}));
  }
  kickAnim();
}

void guestCmd(const std::string& verb) {
  if (!visitState.guest) return;
  // While the owner's 90 s run, the host's command is refused with a line of its own and not
  // applied.
  if (steadyNow() < visitState.ownerCmdUntil) {
    guestSay(pickLine({"Mein Mensch hat was anderes gesagt! 🙅", "Sorry, mein Besitzer geht vor!",
                       "Nö – Befehl von ganz oben!"}));
    kickAnim();
    return;
  }
  applyGuestCmd(verb, false);
}

int guestDanceOffset(int u) {
  int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(wallNow().time_since_epoch()).count();
  // Both clocks go in: wall-clock ms and the steady now, compared there with danceUntil and hopAt.
  return guestDanceOffsetAt(u, steadyNow(), ms, visitState.danceUntil, visitState.hopAt);
}

std::vector<mItem> guestMenuItems() {
  // No row without a guest that has an owner id.
  if (!visitState.guest || visitState.guest->ownerID.empty()) return {};
  char buf[256];
  // L translates the format before the name is put in; snprintf cuts the result to 255 bytes.
  std::snprintf(buf, sizeof buf, L("%ss Tier steuern  ›"), visitState.guest->name.c_str());
  mItem r = selRow("🐾 " + std::string(buf), colTeam, [] { menuState.page = "guest"; },
                   L("Bleiben, Komm her, Tanzen … (Befehle vom Besitzer gehen vor)"));
  // Moving right on the row opens the guest page like enter does.
  r.right = r.enter;
  r.id = "guest";
  return {r};
}

std::vector<mItem> guestSubMenu() {
  // When the guest left while the page was open, the page shows only this header.
  if (!visitState.guest) return {header(L("Der Besuch ist schon weg."), L("← zurück"), colDim)};
  std::vector<mItem> rows;
  rows.push_back(header("🐾 " + visitState.guest->name, L("← zurück"), colTeam));
  steadyTime now = steadyNow();
  // Only while ownerCmdUntil lies after now; the seconds are truncated, so 0.9 s left shows "0 s".
  if (visitState.ownerCmdUntil - now >= 1ns) {
    int64_t left = std::chrono::duration_cast<std::chrono::seconds>(visitState.ownerCmdUntil - now).count();
    mItem r;
    r.kind = rowText;
    r.text = "👑 " + std::string(L("Der Besitzer steuert gerade selbst – noch")) + " " + std::to_string(left) + " s";
    r.color = colWarn;
    rows.push_back(r);
  }
  // Each command known by its verb: the owner's note above goes by itself and must not move the
  // highlight onto the next command.
  auto cmd = [](const char* verb, const std::string& text, const std::string& sub = "") {
    return named(verb, selRow(text, 0, then([verb] { guestCmd(verb); }), sub));
  };
  rows.push_back(cmd("stay", std::string("📍 ") + L("Hier bleiben"), "bleibt noch 2 Minuten"));
  rows.push_back(cmd("come", std::string("👋 ") + L("Komm her"), "läuft zur Maus"));
  rows.push_back(cmd("dance", std::string("💃 ") + L("Tanzen")));
  rows.push_back(cmd("pet", std::string("🤗 ") + L("Streicheln")));
  rows.push_back(cmd("home", std::string("🏠 Heimschicken"), "geht zurück zu seinem Menschen"));
  return rows;
}

std::vector<mItem> awayMenuItems() {
  // Without both the host's name and id there is nowhere to send, so the page is empty.
  if (away.name.empty() || away.id.empty()) return {};
  std::string mascotName = cfgValue(&Config::mascotName);
  if (mascotName.empty()) mascotName = "Pemmi";
  std::vector<mItem> rows;
  rows.push_back(header("🚀 " + mascotName + " " + L("ist bei") + " " + away.name, "", colTeam));
  auto send = [](const char* verb, std::optional<std::chrono::seconds> back, const std::string& text,
                 const std::string& sub = "") {
    // Each row gets the id "away:" plus its verb. After sending, back extends away.until from now:
    // "home" by 2 s, "stay" by 125 s, 5 s beyond the host's 120 s; dance and wave leave it
    // unchanged.
    return named(std::string("away:") + verb, selRow(text, 0, then([verb, back] {
                                                       sendPetCmd(away.id, verb, "");
                                                       if (back) away.until = steadyNow() + *back;
                                                     }),
                                                     sub));
  };
  rows.push_back(send("home", 2s, std::string("🏠 Zurückrufen"), "kommt sofort heim"));
  rows.push_back(send("stay", 125s, std::string("📍 ") + L("Dort bleiben"), "bleibt 2 Minuten bei " + away.name));
  rows.push_back(send("dance", std::nullopt, std::string("💃 ") + L("Tanzen")));
  rows.push_back(send("wave", std::nullopt, std::string("👋 ") + L("Winken")));
  return rows;
}
