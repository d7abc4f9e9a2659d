// Guests on this screen and the own mascot away, with the real visit window, a held clock and the
// fake team server: the queue of three, who may steer a guest, what the host tells the owner,
// passing a guest on only after the user threw it, the note sign and the carried parcel, reading
// a mate's throw and coming home.
#include <gtest/gtest.h>

#include "base/text.h"
#include "mascot/framebuf.h"
#include "mascot/popup.h"
#include "mascot/state.h"
#include "kit/paint.h"
#include "support/heldclock.h"
#include "support/pngio.h"
#include "support/support.h"
#include "team/courier.h"
#include "team/teamcmd.h"
#include "team/teamthrow.h"
#include "team/teamwin.h"
#include "teamrig.h"
#include "win/mailbox.h"

using namespace teamtest;
using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::waitFor;

namespace {

// The user "Ana" in a team with "Bo" online and "Cleo" offline; the visit window made.
struct guestRig : teamRig {
  testsupport::heldClock clock;
  std::string teamId, me, bo, cleo = "c3c3";
  guestRig() {
    EXPECT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
    teamId = getCfg().teamId;
    me = getCfg().teamMemberId;
    bo = team().post({{"action", "join"}, {"code", team().team(teamId)->code}, {"name", "Bo"}, {"look", json::object()}})
             ["memberId"];
    {
      std::lock_guard lk(teamMu);
      teamState.serverNow = 5000000;
      teamState.members = {teamMember{me, "Ana", "idle"}, teamMember{bo, "Bo", "idle"}, teamMember{cleo, "Cleo", "offline"}};
      for (auto& m : teamState.members) m.lastSeen = teamState.serverNow;
    }
    if (!visitState.wnd) createVisitWindow();
    drain();
    forgetThrowRates();
    away = {};
    mascot.awayAt.clear();
  }
  ~guestRig() { drain(); }
  // Plays out whatever waits, without a word to anybody.
  static void drain() {
    startNextVisit();
    while (visitState.guest) {
      visitState.guest->ownerID.clear();
      endVisit();
    }
  }
  // Animation ticks of dt until cond holds (at most n of them).
  bool ticks(const std::function<bool()>& cond, std::chrono::milliseconds dt = 40ms, int n = 3000) {
    for (int i = 0; i < n; i++) {
      if (cond()) return true;
      clock.advance(dt);
      updateVisit();
    }
    return cond();
  }
  // The events sent at once, as the fake took them.
  std::vector<json> emits() {
    std::vector<json> out;
    for (auto& q : team().requests("emit")) out.push_back(q["event"]);
    return out;
  }
  bool sent(const std::string& type, const std::string& text, const std::string& to) {
    return waitFor([&] {
      for (auto& e : emits())
        if (e["type"] == type && e["text"] == text && e["target"] == to) return true;
      return false;
    });
  }
  size_t sentCount(const std::string& text) {
    size_t n = 0;
    for (auto& e : emits()) n += e["text"] == text;
    return n;
  }
};

visit guest(const std::string& name, const std::string& owner) {
  visit v;
  v.name = name;
  v.text = "Hallo, ich bin " + name + "!";
  v.ownerID = owner;
  return v;
}

// A parcel that Ana packed with that note, offered on the fake team server, its details fetched
// as a guest's sign asks for them; returns its id. Each call makes a new id: details are kept.
std::string parcelWithNote(const std::string& note) {
  static int n = 0;
  char id[17];
  snprintf(id, sizeof id, "5167%012x", ++n);
  json offer = {{"action", "fileoffer"}, {"fileId", id}, {"note", note}, {"name", ""}, {"size", 0}};
  addCredentials(offer);
  EXPECT_TRUE(teamCall(offer).ok());
  prefetchAtt(id);
  EXPECT_TRUE(waitFor([&] { return getAttMeta(id).first == note; })) << note;
  return id;
}

// The visit window's picture now, and where the guest's body and sign lie in it.
struct guestPicture {
  frameBuf fb;
  int u = 0, W = 0, bodyX = 0, bodyY = 0;
  guestPicture() {
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(fb.ensure(screen, visitState.size.w, visitState.size.h));
    ReleaseDC(nullptr, screen);
    paintVisit(fb.dc, fb.view());
    u = int(std::lround(4 * dpiScale));
    W = visitState.size.w;
    bodyX = (W - 15 * u) / 2;
    bodyY = 5 * u + int(std::lround(34 * dpiScale)) + (visitState.guest->signID.empty() ? 0 : 3 * lineSmall + sc(26));
  }
  // Pixels in [l, r) × [t, b) for which keep holds.
  int countIf(int l, int t, int r, int b, const std::function<bool(uint32_t)>& keep) const {
    pixView v = fb.view();
    int n = 0;
    for (int y = std::max(t, 0); y < std::min(b, v.h); y++)
      for (int x = std::max(l, 0); x < std::min(r, v.w); x++) n += keep(v.at(x, y));
    return n;
  }
  // Pixels of colour c there; every pixel but the colour key when c is colorKey.
  int count(int l, int t, int r, int b, uint32_t c) const {
    return countIf(l, t, r, b, [c](uint32_t p) { return c == colorKey ? p != colorKey : p == c; });
  }
  // The picture as build/<name>, the colour key shown as it is.
  void save(const std::string& name) const {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < fb.w * fb.h; i++) {
      uint32_t c = fb.bits[i];
      rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
    }
    pngio::write(testsupport::buildPath(name), fb.w, fb.h, rgba);
  }
  // The sign's box as drawn for a note of one line.
  int signTop() const { return sc(4); }
  int signBottom() const { return sc(4) + 3 * lineSmall + sc(26) - sc(14); }
  // The parcel's cells: columns 4 to 9, rows 8 to 11 of the body.
  int parcel(uint32_t c) const { return count(bodyX + 4 * u, bodyY + 8 * u, bodyX + 10 * u, bodyY + 12 * u, c); }
  // The waving paw right of the body (columns 15 and 16, rows 5 to 7).
  int paw() const { return count(bodyX + 15 * u, bodyY + 5 * u, bodyX + 17 * u, bodyY + 8 * u, colorKey); }
};

TEST(GuestVisit, ThreeWaitTheFourthIsLostEachAfterTheLast) {
  guestRig rig;
  for (const char* name : {"Ada", "Ben", "Cem", "Dora"}) queueVisit(guest(name, ""));
  ASSERT_EQ(visitQueueCopy().size(), 3u);
  startNextVisit();
  ASSERT_TRUE(visitState.guest);
  EXPECT_EQ(visitState.guest->name, "Ada");
  EXPECT_EQ(visitState.mode, "walk");
  EXPECT_TRUE(popupShown(visitState.wnd));
  startNextVisit();  // one at a time
  EXPECT_EQ(visitState.guest->name, "Ada");
  for (const char* name : {"Ada", "Ben", "Cem"}) {
    ASSERT_TRUE(visitState.guest) << name;
    EXPECT_EQ(visitState.guest->name, name);
    std::set<std::string> modes;
    steadyTime restFrom{};
    ASSERT_TRUE(rig.ticks([&] {
      if (!visitState.guest || visitState.guest->name != name) return true;
      if (visitState.mode == "rest" && !modes.count("rest")) restFrom = rig.clock.steady();
      if (visitState.mode == "leave" && !modes.count("leave")) {
        EXPECT_GE(rig.clock.steady() - restFrom, 7s) << name;
      }
      modes.insert(visitState.mode);
      return false;
    })) << name;
    EXPECT_EQ(modes, (std::set<std::string>{"walk", "rest", "leave"})) << name;
  }
  EXPECT_FALSE(visitState.guest);  // the fourth was lost
  EXPECT_FALSE(popupShown(visitState.wnd));
}

// A mate's note rides on the guest's sign; a parcel without one is carried in its paws.
TEST(GuestVisit, TheNoteOnTheSignAndTheParcelWithoutOne) {
  guestRig rig;
  makeFonts();  // the sign and the name plate measure their text
  constexpr uint32_t board = 0x4678AA, paper = 0xE1F8FF, parcelBlue = 0x5082B4;
  const std::string noted = parcelWithNote("Fang!"), bare = parcelWithNote("");
  const struct {
    const char* why;
    std::string attID, signID;
    bool sign, parcel;
  } cases[] = {
      {"a note: the sign, no parcel", noted, noted, true, false},
      {"a note already handed over stays on the sign", "", noted, true, false},
      {"details without a note: the parcel", bare, bare, false, true},
      {"details never came: the parcel", "0000000000000bad", "0000000000000bad", false, true},
      {"nothing carried", "", "", false, false},
  };
  for (const auto& t : cases) {
    visit v = guest("Bo", "");
    v.attID = t.attID;
    v.signID = t.signID;
    queueVisit(v);
    startNextVisit();
    ASSERT_TRUE(visitState.guest) << t.why;
    ASSERT_EQ(visitState.mode, "walk") << t.why;
    guestPicture pic;
    int top = pic.signTop(), bottom = pic.signBottom();
    EXPECT_EQ(pic.count(0, top, pic.W, bottom, board) > 0, t.sign) << t.why;
    EXPECT_EQ(pic.count(0, top, pic.W, bottom, paper) > 0, t.sign) << t.why;
    EXPECT_EQ(pic.parcel(parcelBlue) > 0, t.parcel) << t.why;
    if (&t == &cases[0]) pic.save("visit_sign.png");
    if (&t == &cases[2]) pic.save("visit_parcel.png");
    if (t.sign) {
      // A short note gets the narrowest sign, 90 wide, in the middle.
      int mid = (top + bottom) / 2, left = pic.W, right = 0;
      for (int x = 0; x < pic.W; x++)
        if (pic.count(x, mid, x + 1, mid + 1, colorKey) > 0) left = std::min(left, x), right = std::max(right, x + 1);
      EXPECT_NEAR(right - left, sc(90), 2) << t.why;
      EXPECT_NEAR(left, (pic.W - sc(90)) / 2, 2) << t.why;
    }
    guestRig::drain();
  }
}

// The sign's text is the mate's text made plain, bounded, and the sign never leaves the window.
TEST(GuestVisit, SignNoteIsPlainAndBounded) {
  guestRig rig;
  makeFonts();  // the sign and the name plate measure their text
  const struct {
    const char* why;
    std::string note, want;
  } cases[] = {
      {"as written", "Bis gleich!", "Bis gleich!"},
      {"line breaks and controls become spaces", "Zeile 1\r\nZeile 2\x1b[31m", "Zeile 1  Zeile 2 [31m"},
      {"cut after 300 characters", std::string(400, 'x'), std::string(300, 'x')},
  };
  for (const auto& t : cases) {
    visit v = guest("Bo", "");
    v.signID = parcelWithNote(t.note);
    EXPECT_EQ(signNote(v), t.want) << t.why;
  }
  EXPECT_EQ(signNote(guest("Bo", "")), "") << "no sign";

  // A long note of long words: three lines on a board that keeps inside the window.
  std::string words;
  for (int i = 0; i < 60; i++) words += "Donaudampfschifffahrt ";
  visit v = guest("Bo", "");
  v.signID = parcelWithNote(words);
  queueVisit(v);
  startNextVisit();
  ASSERT_TRUE(visitState.guest);
  guestPicture pic;
  pic.save("visit_sign_long.png");
  constexpr uint32_t board = 0x4678AA, paper = 0xE1F8FF, post = 0x2D5078;
  int top = pic.signTop(), bottom = pic.signBottom();
  EXPECT_EQ(pic.count(0, top, sc(8), bottom, board), 0) << "8 px free on the left";
  EXPECT_EQ(pic.count(pic.W - sc(8), top, pic.W, bottom, board), 0) << "8 px free on the right";
  EXPECT_GT(pic.count(sc(8), top, pic.W - sc(8), bottom, board), 0);
  // Text on each of the three lines of the paper, and nothing below the board but the posts.
  for (int line = 0; line < 3; line++) {
    int y = top + sc(8) + line * lineSmall;
    EXPECT_GT(pic.countIf(sc(20), y, pic.W - sc(20), y + lineSmall, [](uint32_t p) { return p != paper; }), 0)
        << "line " << line + 1;
  }
  EXPECT_EQ(pic.countIf(0, bottom, pic.W, pic.bodyY, [](uint32_t p) { return p != colorKey && p != post; }), 0)
      << "no fourth line below the board";
  guestRig::drain();
}

// The guest rests 7 s, or 15 s plus 1 s per 8 characters of the note on its sign, and holds the
// sign still: its paw waves only without one.
TEST(GuestVisit, RestTimeAndPawWithANote) {
  guestRig rig;
  makeFonts();  // the sign and the name plate measure their text
  const std::string forty(40, 'n');
  const struct {
    const char* why;
    std::string note;  // "" for a visit without a sign
    std::chrono::seconds rest;
  } cases[] = {
      {"no sign", "", 7s},
      {"a 40-character note", forty, 20s},
      {"a 7-character note of umlauts", "äöüÄÖÜß", 15s},
  };
  for (const auto& t : cases) {
    visit v = guest("Bo", "");
    if (!t.note.empty()) v.signID = parcelWithNote(t.note);
    queueVisit(v);
    startNextVisit();
    ASSERT_TRUE(rig.ticks([] { return visitState.mode == "rest"; })) << t.why;
    steadyTime from = rig.clock.steady();
    // Two phases of the wave, 180 ms apart.
    int paw = guestPicture().paw();
    rig.clock.advance(180ms);
    paw += guestPicture().paw();
    EXPECT_EQ(paw > 0, t.note.empty()) << t.why;
    ASSERT_TRUE(rig.ticks([] { return visitState.mode != "rest"; }, 40ms, 1000)) << t.why;
    auto rested = rig.clock.steady() - from;
    EXPECT_GT(rested, t.rest) << t.why;
    EXPECT_LE(rested, t.rest + 40ms + 180ms) << t.why;
    guestRig::drain();
  }
}

// The owner's commands win for 90 s; the host's are refused meanwhile; a third mate is ignored.
TEST(GuestVisit, WhoMaySteerTheGuest) {
  guestRig rig;
  queueVisit(guest("Bo", rig.bo));
  startNextVisit();
  ASSERT_TRUE(visitState.guest);
  struct step {
    const char* name;
    std::chrono::milliseconds wait;
    const char* who;  // "owner", "host", "stranger"
    const char* verb;
    bool carriedOut;
  } steps[] = {
      {"the host, nobody else steering", 0ms, "host", "dance", true},
      {"a third mate", 0ms, "stranger", "dance", false},
      {"the owner", 0ms, "owner", "dance", true},
      {"the host 89 s later", 89s, "host", "dance", false},
      {"the owner again restarts the 90 s", 0ms, "owner", "dance", true},
      {"the host 89 s after that", 89s, "host", "dance", false},
      {"the host after the 90 s", 2s, "host", "dance", true},
      {"an unknown verb from the owner still counts", 0ms, "owner", "juggle", false},
      {"so the host waits again", 1s, "host", "dance", false},
  };
  for (const auto& s : steps) {
    rig.clock.advance(s.wait);
    visitState.danceUntil = {};
    visitState.guest->text.clear();
    teamRig::clearToasts();
    std::string who = s.who;
    if (who == "host")
      guestCmd(s.verb);
    else
      handlePetCmd(who == "owner" ? rig.bo : rig.cleo, who == "owner" ? "Bo" : "Cleo", std::string("cmd:") + s.verb + "|");
    EXPECT_EQ(visitState.danceUntil > rig.clock.steady(), s.carriedOut) << s.name;
    const std::string& said = visitState.guest->text;
    bool refused = said == "Mein Mensch hat was anderes gesagt! 🙅" || said == "Sorry, mein Besitzer geht vor!" ||
                   said == "Nö – Befehl von ganz oben!";
    EXPECT_EQ(refused, who == "host" && !s.carriedOut) << s.name;
    // The host hears of each of the owner's commands, and of nobody else's.
    EXPECT_EQ(rig.toastsWith("Bo steuert sein Tier selbst – das hat Vorrang."), who == "owner" ? 1u : 0u) << s.name;
    EXPECT_EQ(rig.toastsWith("Cleo"), 0u) << s.name;
  }

  // The guest page counts the owner's time down in whole seconds.
  rig.clock.advance(29500ms);
  auto rows = guestSubMenu();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1].text, "👑 Der Besitzer steuert gerade selbst – noch 59 s");
  rig.clock.advance(60s);
  rows = guestSubMenu();
  EXPECT_EQ(rows[1].text.find("👑"), std::string::npos);
  EXPECT_EQ(rows.size(), 6u);
}

TEST(GuestVisit, TheHostTellsTheOwner) {
  guestRig rig;
  queueVisit(guest("Bo", rig.bo));
  startNextVisit();
  ASSERT_TRUE(visitState.guest);
  guestCmd("stay");  // local: the owner learns of the longer stay
  EXPECT_TRUE(rig.sent("prank", "cmd:staying|120", rig.bo));
  EXPECT_GE(visitState.stayUntil - rig.clock.steady(), 120s);
  rig.clock.advance(91s);
  handlePetCmd(rig.bo, "Bo", "cmd:stay|");  // the owner's own: its menu set its timer already
  guestCmd("home");  // refused: the owner steered a moment ago
  EXPECT_NE(visitState.stayUntil, steadyTime{});
  rig.clock.advance(91s);
  guestCmd("home");
  EXPECT_EQ(visitState.stayUntil, steadyTime{});
  EXPECT_EQ(visitState.mode, "leave");
  ASSERT_TRUE(rig.ticks([] { return !visitState.guest; }));
  EXPECT_TRUE(rig.sent("prank", "cmd:left|", rig.bo));
  EXPECT_EQ(rig.sentCount("cmd:staying|120"), 1u);

  // A friend's visit has nobody to tell, and no row to steer it.
  queueVisit(guest("Fritz", ""));
  startNextVisit();
  EXPECT_TRUE(guestMenuItems().empty());
  endVisit();
  queueVisit(guest("Bo", rig.bo));
  startNextVisit();
  EXPECT_EQ(guestMenuItems().size(), 1u);
  endVisit();
  EXPECT_TRUE(waitFor([&] { return rig.sentCount("cmd:left|") == 2; }));
  for (auto& e : rig.emits()) EXPECT_NE(e["target"], "") << e.dump();
}

// A guest the user did not throw bounces off the wall however fast; once grabbed and flung over
// an edge it goes on to an online mate, with what it carries, and its owner learns where.
TEST(GuestVisit, PassedOnOnlyAfterTheUserThrewIt) {
  guestRig rig;
  visit v = guest("Cleo", rig.cleo);
  v.thrown = true;
  v.fromLeft = true;
  v.traj = std::make_shared<trajIn>(trajIn{0.3, 20, 0});
  v.attID = "0123456789abcdef";
  v.firework = true;
  queueVisit(v);
  startNextVisit();
  ASSERT_EQ(visitState.mode, "flying");
  double maxX = visitArea().right - visitState.size.w * 0.5;
  bool hitWall = false;
  ASSERT_TRUE(rig.ticks([&] {
    hitWall |= visitState.move.x >= maxX;
    return visitState.mode == "rest";
  }, 16ms));
  EXPECT_TRUE(hitWall);
  ASSERT_TRUE(visitState.guest);
  EXPECT_TRUE(visitState.guest->attID.empty());  // handed over on landing
  EXPECT_TRUE(rig.emits().empty());

  // Grabbed in the left half and flung to the right.
  pxRect wa = visitArea();
  int x = wa.left + (wa.right - wa.left) / 4, y = wa.top + (wa.bottom - wa.top) / 2;
  visitState.guest->firework = true;
  visitState.guest->attID = "fedcba9876543210";
  SetCursorPos(x, y);
  SendMessageW(visitState.wnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SetCursorPos(x + 30, y);
  SendMessageW(visitState.wnd, WM_MOUSEMOVE, MK_LBUTTON, 0);
  ASSERT_EQ(visitState.mode, "held");
  for (int i = 0; i < 5; i++) {
    rig.clock.advance(16ms);
    x += 80;
    SetCursorPos(x, y);
    updateVisit();
  }
  SendMessageW(visitState.wnd, WM_LBUTTONUP, 0, 0);
  ASSERT_EQ(visitState.mode, "flying");
  EXPECT_GT(visitState.move.vx, 1100);
  ASSERT_TRUE(rig.ticks([] { return !visitState.guest; }, 16ms, 500));
  ASSERT_TRUE(rig.sent("prank", "cmd:moved|" + rig.bo + "|Bo", rig.cleo));
  // Both go out on their own tasks: wait for the throw too.
  std::string text;
  ASSERT_TRUE(waitFor([&] {
    for (auto& e : rig.emits())
      if (e["type"] == "throw") text = e["text"];
    return !text.empty();
  }));
  throwIn t = parseThrowText(text, rig.me);
  EXPECT_EQ(t.dir, "right");
  EXPECT_EQ(t.owner, rig.cleo);
  EXPECT_EQ(t.fileID, "fedcba9876543210");
  EXPECT_TRUE(t.firework);
  ASSERT_TRUE(t.traj);
  EXPECT_GT(t.traj->vx, 0);
  EXPECT_EQ(rig.sentCount("cmd:left|"), 0u);  // passed on, not left
  EXPECT_EQ(rig.toastsWith("Cleo fliegt weiter zu Bo!"), 1u);
  EXPECT_FALSE(popupShown(visitState.wnd));
}

TEST(GuestVisit, AMatesThrowReadHere) {
  guestRig rig;
  struct row {
    const char* name;
    std::string text, from, to;
    bool throwsOn, offline, awayBefore;
    const char* guestName;  // "" for no guest
    const char* greeting;
    std::string owner;
    bool fromLeft, comesHome;
  } rows[] = {
      {"a mate's own mascot", "left|" + rig.bo + "|t:0.5,0.2,0", rig.bo, rig.me, true, false, false, "Bo",
       "Huiii! Grüße von Bo!", rig.bo, false, false},
      {"a mate throws another's mascot on", "right|" + rig.cleo, rig.bo, rig.me, true, false, false, "Cleo",
       "Bo hat dir Cleos Maskottchen rübergeworfen!", rig.cleo, true, false},
      {"an owner nobody knows: the sender's own", "right|zz9", rig.bo, rig.me, true, false, false, "Bo",
       "Huiii! Grüße von Bo!", rig.bo, true, false},
      {"meant for another mate", "right|" + rig.bo, rig.bo, rig.cleo, true, false, false, "", "", "", false, false},
      {"throws off", "right|" + rig.bo, rig.bo, rig.me, false, false, false, "", "", "", false, false},
      {"offline: no guests", "right|" + rig.bo, rig.bo, rig.me, true, true, false, "", "", "", false, false},
      {"the own mascot back", "left|" + rig.me, rig.bo, rig.me, true, true, true, "", "", "", false, true},
      {"the own mascot 'back' while home", "left|" + rig.me, rig.bo, rig.me, true, false, false, "", "", "", false,
       false},
  };
  for (const auto& r : rows) {
    updateCfg([&](Config* c) {
      c->teamThrow = r.throwsOn;
      c->offline = r.offline;
    });
    away = r.awayBefore ? awayRec{"Bo", rig.bo, rig.clock.steady() + 30s, true} : awayRec{};
    teamRig::clearToasts();
    teamEvent e;
    e.memberId = r.from;
    e.name = "Bo";
    e.type = "throw";
    e.text = r.text;
    e.target = r.to;
    receiveThrow(e);
    runGUIQueue();
    auto q = visitQueueCopy();
    if (*r.guestName) {
      ASSERT_EQ(q.size(), 1u) << r.name;
      EXPECT_EQ(q[0].name, r.guestName) << r.name;
      EXPECT_EQ(q[0].text, r.greeting) << r.name;
      EXPECT_EQ(q[0].ownerID, r.owner) << r.name;
      EXPECT_EQ(q[0].fromLeft, r.fromLeft) << r.name;
      EXPECT_TRUE(q[0].thrown) << r.name;
    } else {
      EXPECT_TRUE(q.empty()) << r.name;
    }
    EXPECT_EQ(away.until == rig.clock.steady() && !away.name.empty(), r.comesHome) << r.name;
    EXPECT_EQ(rig.toastsWith("hat dein Maskottchen zurückgeworfen!"), r.comesHome ? 1u : 0u) << r.name;
    guestRig::drain();
  }
  away = {};
}

// The own mascot comes home when its time is up, when the host says it left, and at once when
// the team is left.
TEST(AwayMascot, AlwaysComesHome) {
  guestRig rig;
  auto sendAway = [&](std::chrono::seconds d) {
    away = awayRec{"Bo", rig.bo, rig.clock.steady() + d, true};
    mascot.awayAt = "Bo";
    mascot.activity = mascotActivity::home;
  };
  sendAway(30s);
  rig.clock.advance(29s);
  updateAway();
  EXPECT_EQ(mascot.awayAt, "Bo");
  rig.clock.advance(2s);
  updateAway();
  EXPECT_EQ(mascot.awayAt, "");
  EXPECT_TRUE(away.name.empty());
  EXPECT_EQ(mascot.activity, mascotActivity::flying);
  EXPECT_GT(thrown.vx, 0);  // from the left, where it left
  EXPECT_LT(thrown.vy, 0);

  sendAway(30s);
  handlePetCmd(rig.cleo, "Cleo", "cmd:left|");  // not the host
  updateAway();
  EXPECT_EQ(mascot.awayAt, "Bo");
  handlePetCmd(rig.bo, "Bo", "cmd:moved|" + rig.cleo + "|Cleo");
  EXPECT_EQ(mascot.awayAt, "Cleo");
  EXPECT_EQ(awayMenuItems().front().text, "🚀 Pemmi ist bei Cleo");
  handlePetCmd(rig.cleo, "Cleo", "cmd:left|");
  updateAway();
  EXPECT_EQ(mascot.awayAt, "");

  sendAway(600s);
  updateCfg([](Config* c) { c->teamId.clear(); });
  updateAway();
  EXPECT_EQ(mascot.awayAt, "");
  mascot.activity = mascotActivity::home;
}

}  // namespace
