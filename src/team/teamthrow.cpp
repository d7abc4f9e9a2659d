// The own mascot thrown to a team mate, its time away and its return, and a mate's throw received.
#include "team/teamthrow.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "base/config.h"
#include "base/i18n.h"
#include "base/random.h"
#include "play/achieve.h"
#include "bridge/toast.h"
#include "mascot/speech.h"
#include "mascot/walker.h"
#include "mascot/planes.h"
#include "mascot/popup.h"
#include "pet/throw.h"
#include "team/courier.h"
#include "team/teamwin.h"
#include "web/update.h"
#include "win/guard.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"

using namespace std::chrono_literals;

awayRec away;

namespace {
constexpr uint32_t colTeam = 0xAA96FF;

void comeHomeNow() {
  away.name.clear();
  away.id.clear();
  mascot.awayAt.clear();
  pxRect wa = visitArea();
  double s = dpiScale;
  double y = wa.top + (wa.bottom - wa.top) / 3;
  double x = away.left ? double(wa.left - mascot.walkerW) : double(wa.right);
  double vx = std::lround(900 * s) * (away.left ? 1 : -1);
  flyMascot(x, y, vel2{vx, -double(std::lround(400 * s))});
  say(L("Bin wieder da! Grüße vom Team!"), 3s);
  kickAnim();
}
}  // namespace

std::optional<teamMember> pickThrowTarget() {
  if (!inTeam() || !getCfg().teamThrow) return std::nullopt;
  std::vector<teamMember> online = onlineOthers();
  if (online.empty()) return std::nullopt;
  return online[size_t(randBelow(int64_t(online.size())))];
}

std::string trajText(double centreY, double vx, double vy) { return trajTextIn(visitArea(), centreY, vx, vy); }

std::optional<teamMember> postTarget(const attachment& a) {
  std::vector<teamMember> online = onlineOthers();
  if (online.size() == 1) return online[0];
  for (const auto& m : online)
    if (!a.target.empty() && m.id == a.target) return m;
  updToast(a.target.empty() ? L("Mehrere sind online – wähle zuerst im Menü, an wen die Post geht.")
                            : L("Der gewählte Empfänger ist offline. Bitte im Menü jemand anderen wählen."),
           colWarn);
  return std::nullopt;
}

bool tryTeamThrowTraj(bool toLeft, const std::string& traj) {
  std::optional<teamMember> target = pickThrowTarget();
  std::optional<attachment> pending = getAttach();
  if (!target) {
    if (pending && inTeam() && getCfg().teamThrow)
      updToast(L("Gerade ist niemand online – Post kann nicht verschickt werden."), colWarn);
    return false;
  }
  // A note or a file goes to the chosen mate; fireworks alone to whoever was picked.
  if (pending && (!pending->note.empty() || !pending->path.empty())) {
    target = postTarget(*pending);
    if (!target) return false;
  }
  auto [parcel, go] = takeAttachForThrow();
  if (!go) return false;
  std::string text = std::string(toLeft ? "left" : "right") + "|" + cfgValue(&Config::teamMemberId) + traj;
  sendThrowWith(parcel, text, target->id);

  mascot.activity = mascotActivity::home;
  if (walkerWnd) popupHide(walkerWnd);
  away = awayRec{target->name, target->id, steadyNow() + 30s, toLeft};
  mascot.awayAt = target->name;
  updToast(std::string(L("Ab zu")) + " " + target->name + "! " + L("Gleich bin ich zurück."), colTeam);
  playSoundOpt("throw", false);
  unlockAch("teamthrow");
  return true;
}

void updateAway() {
  if (away.name.empty()) return;
  // Leaving the team ends the visit too: nobody there could send the mascot back.
  if (steadyNow() < away.until && inTeam()) return;
  comeHomeNow();
}

void awayHostNote(const std::string& from, const std::string& verb, const std::string& arg) {
  if (awayNote(away, from, verb, arg, steadyNow()) && !away.name.empty()) mascot.awayAt = away.name;
}

namespace {
std::mutex throwRateMu;
// A mate throws now and then (the mascot is away 30 s each time): ten a minute is plenty. A team of
// 100 whose every mate throws whenever the mascot is back sends one of them about two a minute;
// 30 a minute from all together leaves room for parcels sent to one mate at once.
senderRate throwRate{10, std::chrono::seconds(60), 256, 30};  // under throwRateMu
std::string throwRateTeam;                                    // the team those are of
}  // namespace

void forgetThrowRates() {
  std::lock_guard lk(throwRateMu);
  throwRate.clear();
}

void receiveThrow(const teamEvent& e) {
  Config c = getCfg();
  if (c.teamMemberId.empty() || e.target != c.teamMemberId || !c.teamThrow) return;
  throwIn t = parseThrowText(e.text, e.memberId);
  bool admitted;
  {
    // A mate throws a mascot now and then; a stream of throws is a flood, and its excess is dropped.
    std::lock_guard lk(throwRateMu);
    if (throwRateTeam != c.teamId) throwRate.clear(), throwRateTeam = c.teamId;
    admitted = throwRate.admit(e.memberId, steadyNow());
  }
  if (!admitted) {
    // The parcel it carries is refused like any other, not lost without a word.
    if (!t.fileID.empty()) refuseParcel(t.fileID, e.name, e.memberId, "zu viele Würfe auf einmal");
    return;
  }
  std::vector<teamMember> members = teamMembersCopy();
  auto listed = [&](const std::string& id) {
    return std::find_if(members.begin(), members.end(), [&](const teamMember& m) { return m.id == id; });
  };
  // Only a mascot of this team travels: an owner nobody knows is the sender's own.
  if (t.owner != c.teamMemberId && t.owner != e.memberId && listed(t.owner) == members.end()) t.owner = e.memberId;

  if (t.owner == c.teamMemberId) {
    if (!t.fileID.empty()) addInbox(t.fileID, e.name, e.memberId);
    if (t.firework) postEvent(msgFireworks);
    std::string sender = e.name;
    onGUI([sender] {
      // A mascot that is home stays home: no return and no word of one.
      if (away.name.empty()) return;
      away.until = steadyNow();
      updToast(sender + " " + L("hat dein Maskottchen zurückgeworfen!"), colTeam);
    });
    return;
  }
  if (c.offline) return;

  visit v;
  auto owner = listed(t.owner);
  v.name = owner != members.end() ? owner->name : e.name;
  v.look = owner != members.end() ? owner->look : e.look;
  if (t.owner == e.memberId)
    v.text = std::string(L("Huiii! Grüße von")) + " " + v.name + "!";
  else
    v.text = e.name + " " + L("hat dir") + " " + v.name + L("s Maskottchen rübergeworfen!");
  v.thrown = true;
  v.fromLeft = t.dir == "right";
  v.ownerID = t.owner;
  v.attID = v.signID = t.fileID;
  v.firework = t.firework;
  if (t.traj) v.traj = std::make_shared<trajIn>(*t.traj);
  if (v.attID.empty()) return queueVisit(std::move(v));
  // A file comes by paper plane instead of the guest; a note (or details that never came) rides
  // on the guest's sign. The choice waits for the details as long as their request takes: a slow
  // answer must not turn a file into a guest that drops it.
  std::string id = v.attID;
  auto job = std::make_shared<visit>(std::move(v));
  // On its way from here: an update waits for its details, then for its plane or guest.
  holdForParcel(id, kDetailsWait);
  lookupAtt(id, [job](const std::string&, const std::string& name) {
    if (!name.empty()) {
      planeJob p;
      p.from = job->name;
      p.attID = job->attID;
      p.look = job->look;
      p.firework = job->firework;
      std::string fromID = job->ownerID;
      p.deliver = [fromID](const planeJob& j) { addInbox(j.attID, j.from, fromID); };
      holdForParcel(p.attID, kPlaneWait);
      if (queuePlane(p)) return;
      releaseParcel(p.attID);
      refuseParcel(p.attID, p.from, fromID, "drei Flugzeuge warten schon");
      return;
    }
    queueVisit(std::move(*job));
  });
}
