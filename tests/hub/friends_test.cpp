// The friends page against the fake game service: the gift choices within the catalogue's bounds
// and an amount no longer offered not given away (nor forgotten by a layout pass), copies that
// say so only when the clipboard took the code, a visit code checked before anything is sent,
// a friend's visit handed to the visit queue (a hostile one cut and filtered), the code of a
// "friend-send" reply, and the referral code asked for once per run unless that failed.
#include <gtest/gtest.h>

#include <functional>

#include "base/jsonin.h"
#include "win/mailbox.h"
#include "play/funapi.h"
#include "support/playenv.h"
#include "hub/friends.h"
#include "hub/wheelseam.h"
#include "settings/settings.h"
#include "team/teamwin.h"
#include "kit/widgets.h"
#include "win/clipboard.h"
#include "support/canvas.h"
#include "support/widgetkit.h"

using nlohmann::json;

namespace {

struct win {
  std::string title, text;
  bool gold;
};

class Friends : public PlayEnv {
 protected:
  std::vector<win> wins;

  // One pass of the friends page onto canvas, its hit regions into ctx.
  static void paintFriends(panelCtx& ctx, testsupport::Canvas& canvas) {
    pagePainter p = setkit::painterAt(ctx, canvas.dc);
    placedKeys placed;
    hubFriends(p, placed, getCfg());
    p.endCard();
  }

  void SetUp() override {
    PlayEnv::SetUp();
    resetFriends();
    setWheelSeams([this](const std::string& title, const std::string& text, const std::string&,
                         bool gold) { wins.push_back({title, text, gold}); },
                  [] { return true; });
  }
  void TearDown() override {
    EXPECT_TRUE(testsupport::waitFor([] {
      return !funIsBusy("friend-send") && !funIsBusy("friend-open") && !funIsBusy("ref-code");
    }));
    runGUIQueue();  // the replies of this test do not reach the next
    setWheelSeams({}, {});
    resetFriends();
    PlayEnv::TearDown();
  }
};

// giftChoices always keeps 0 and keeps only the steps 10, 25, 50 and 100 that lie within the
// catalogue's gift bounds, bounds included. For 20..60 that leaves 25 and 50; for 10..50 the
// bounds are steps themselves and stay; giftMax 0 leaves only 0.
TEST_F(Friends, GiftChoicesStayWithinTheCataloguesBounds) {
  struct row {
    const char* why;
    std::optional<catFriends> f;
    std::vector<int64_t> want;
  } rows[] = {
      {"no friends part: every step", std::nullopt, {0, 10, 25, 50, 100}},
      {"20 to 60", catFriends{20, 60, 3, 5}, {0, 25, 50}},
      {"bounds on steps are inside", catFriends{10, 50, 3, 5}, {0, 10, 25, 50}},
      {"no gift offered", catFriends{0, 0, 3, 5}, {0}},
  };
  // The third and fourth catFriends values are not used by any expectation here.
  for (const row& r : rows) EXPECT_EQ(giftChoices(r.f), r.want) << r.why;
}

TEST_F(Friends, AGiftNoLongerOfferedIsNotSent) {
  // Only gifts between 20 and 60 are offered, so among 25, 10, 100 and 0 only 25 may go out as a
  // gift.
  setCatalog(R"({"game":true,"items":[],"friends":{"giftMin":20,"giftMax":60}})");
  struct row {
    int64_t gift;
    json want;  // the "gift" field sent, null for none
  } rows[] = {{25, 25}, {10, nullptr}, {100, nullptr}, {0, nullptr}};
  for (const row& r : rows) {
    friendsW.gift = r.gift;
    // Calls pile up across rows, so the count before this send is what lets the wait pick out this
    // row's own request.
    size_t before = svc.calls("friend-send").size();
    sendFriend();
    ASSERT_TRUE(testsupport::waitFor([&] { return svc.calls("friend-send").size() == before + 1; }));
    // The send must also be finished, not only recorded, before the next row starts another one.
    ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("friend-send"); }));
    json body = svc.calls("friend-send").back().body;
    // value() with a null default turns a missing "gift" field into null, which matches the
    // nullptr rows.
    EXPECT_EQ(body.value("gift", json()), r.want) << r.gift;
    EXPECT_EQ(body["name"], "Pemmi");
  }
}

// A layout pass draws the chosen gift and leaves it as it is: an amount the catalogue does not
// offer shows and sends none, and is sent again once the catalogue offers it.
TEST_F(Friends, TheLayoutLeavesTheChosenGiftAlone) {
  dpiScale = 1.0;
  makeSettingsFonts();
  testsupport::Canvas canvas{800, 1400};
  panelCtx ctx;
  ctx.clientW = canvas.w;
  ctx.clientH = canvas.h;
  // Each paint lays out the whole page once with the same context, as a real repaint would.
  auto paint = [&] {
    paintFriends(ctx, canvas);
  };
  auto sent = [this] {
    size_t before = svc.calls("friend-send").size();
    sendFriend();
    EXPECT_TRUE(testsupport::waitFor([&] { return svc.calls("friend-send").size() == before + 1; }));
    EXPECT_TRUE(testsupport::waitFor([] { return !funIsBusy("friend-send"); }));
    // Running the GUI queue lets the reply's GUI-side work finish before the next paint or send.
    runGUIQueue();
    return svc.calls("friend-send").back().body.value("gift", json());
  };
  // 100 lies outside the 20..60 offered next, so the first paint has an amount to drop if it
  // clamped.
  friendsW.gift = 100;
  ASSERT_TRUE(setCatalog(R"({"game":true,"items":[],"friends":{"giftMin":20,"giftMax":60}})"));
  paint();
  // The gift is still 100 after the layout pass, so painting did not snap it to an offered step.
  EXPECT_EQ(friendsW.gift, 100);
  EXPECT_EQ(sent(), json()) << "not offered: none sent";
  // 10..100 offers 100 again, and the same remembered choice is sent unchanged.
  ASSERT_TRUE(setCatalog(R"({"game":true,"items":[],"friends":{"giftMin":10,"giftMax":100}})"));
  paint();
  EXPECT_EQ(sent(), 100) << "offered again";
}

// The copy buttons and a new visit code say "copied" only when the clipboard took the code.
TEST_F(Friends, ACopyThatFailedIsNotShownAsDone) {
  // The real window handles are saved here and put back at the end, so later tests see them as
  // before.
  HWND keep = msgHwnd, keepSettings = settingsHwnd;
  // Hidden 1×1 popups stand in for the message and settings windows, so the flash has windows to
  // show on.
  msgHwnd = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  settingsHwnd = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The flash-wait hook throws away the callback it gets, so nothing scheduled after a flash runs
  // during the test.
  setFlashWait([](std::function<void()>) {});
  // The referral code's copy button, through the page: for a user who was referred it is the
  // page's last button.
  updateCfg([](Config* c) {
    c->playState = rawJson(json{{"ref", {{"code", "MPRT8619"}, {"referred", {{"done", true}}}}}});
  });
  dpiScale = 1.0;
  makeSettingsFonts();
  testsupport::Canvas canvas{800, 1400};
  panelCtx ctx;
  ctx.clientW = canvas.w;
  ctx.clientH = canvas.h;
  auto copyRefCode = [&] {
    paintFriends(ctx, canvas);
    // An empty list would make back() undefined, hence the hard assert first.
    ASSERT_FALSE(ctx.hitRegions.empty());
    ctx.hitRegions.back().click(0, 0);
  };
  const struct {
    bool clipboardWorks;
    std::function<void()> act;
    const char* flash;
  } cases[] = {
      {true, [] { sendFriendReply(R"({"code":"KUV658","until":1800086400000})"); },
       "Code kopiert – jetzt einfach weitergeben ✓"},
      {false, [] { sendFriendReply(R"({"code":"KUV658","until":1800086400000})"); }, "Kopieren hat nicht geklappt."},
      {true, copyRefCode, "Code kopiert ✓"},
      {false, copyRefCode, "Kopieren hat nicht geklappt."},
  };
  for (const auto& k : cases) {
    // A null setter puts the normal clipboard back; the lambda fails every set by returning
    // nullptr.
    if (k.clipboardWorks)
      setClipboardSetter(nullptr);
    else
      setClipboardSetter([](UINT, HANDLE) -> HANDLE { return nullptr; });
    // Clearing the toast first means each case sees only the flash its own action produced.
    settingsCtx().toast = {};
    k.act();
    EXPECT_EQ(settingsCtx().toast.text, k.flash);
  }
  // All hooks and both windows are restored in the reverse order of their setup.
  setClipboardSetter(nullptr);
  setFlashWait(nullptr);
  settingsCtx().toast = {};
  DestroyWindow(settingsHwnd);
  DestroyWindow(msgHwnd);
  settingsHwnd = keepSettings;
  msgHwnd = keep;
}

// friendCodeOf trims the blanks, upper-cases the text, and accepts only exactly six characters of
// the code alphabet; anything else gives nullopt.
TEST_F(Friends, AVisitCodeIsCheckedBeforeItIsSent) {
  struct row {
    const char* typed;
    std::optional<std::string> want;
  } rows[] = {
      {"KUV658", "KUV658"},
      {"  kuv658 ", "KUV658"},  // blanks around, lower case
      {"KUV65", std::nullopt},   // 5 characters
      {"KUV6581", std::nullopt},
      {"", std::nullopt},
      {"KU 658", std::nullopt},
      {"KUV65\"", std::nullopt},  // outside the code's alphabet
      {"KÜV65", std::nullopt},    // 6 bytes, but not six letters
  };
  for (const row& r : rows) EXPECT_EQ(friendCodeOf(r.typed), r.want) << r.typed;

  // Five characters fail the check, so no request is even started.
  openFriend("kuv65");
  EXPECT_FALSE(funIsBusy("friend-open")) << "refused on the spot";
  // The 404 answers the valid open; only the body sent matters here.
  svc.queue("friend-open", fakes::FakeReply::json(404, R"({"error":"Diesen Code gibt es nicht"})"));
  openFriend(" kuv658 ");
  // Exactly one call shows that the refused five-character code never reached the service.
  ASSERT_TRUE(testsupport::waitFor([this] { return svc.calls("friend-open").size() == 1; }));
  EXPECT_EQ(svc.calls("friend-open")[0].body["code"], "KUV658");
}

TEST_F(Friends, AFriendsVisitGoesToTheVisitQueue) {
  size_t before = visitQueueCopy().size();
  ASSERT_LT(before, 3u);
  friendsW.codeInput = "kuv658";
  // The reply mixes "none" fur, a known hat, and a neck item unknown to this program, plus a gift
  // of 25 and 5 coins.
  json reply = {{"state", json::object()},
                {"visit",
                 {{"name", "Mia"}, {"eq", {{"fur", "fur:none"}, {"head", "head:topper"}, {"neck", "neck:nope"}}}}},
                {"gift", 25},
                {"coins", 5}};
  svc.queue("friend-open", fakes::FakeReply::json(200, reply.dump()));
  openFriend(friendsW.codeInput);
  // The visit queue and the code input change only in GUI work, so the call must finish and the
  // queue must run before the checks.
  ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("friend-open"); }));
  runGUIQueue();
  EXPECT_TRUE(friendsW.codeInput.empty());
  std::deque<visit> q = visitQueueCopy();
  ASSERT_EQ(q.size(), before + 1);
  const visit& v = q.back();
  EXPECT_EQ(v.name, "Mia");
  EXPECT_EQ(v.text, "Hallo! Ich bringe dir 25 Münzen mit 🎁");
  EXPECT_EQ(v.look.head, "topper");
  EXPECT_EQ(v.look.fur, "") << "none is empty";
  EXPECT_EQ(v.look.neck, "") << "an item this program does not know";
  EXPECT_TRUE(v.ownerID.empty()) << "nobody steers a friend's visit";
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0].title, "💌 Mia kommt zu Besuch!");
  // Both the gift of 25 and the 5 friendship coins show up in the message text.
  EXPECT_EQ(wins[0].text, "Geschenk: +25 Münzen  ·  Schau auf deinen Desktop!  ·  Freundschafts-Münzen: +5");
  EXPECT_TRUE(wins[0].gold);
}

// Every row expects an empty look and a gift of 0, whatever the reply carried.
TEST_F(Friends, AHostileVisitIsCutAndFiltered) {
  struct row {
    const char* why;
    json reply;
    std::string name, greeting;
    teamLook look;
  } rows[] = {
      {"a 10 KiB name with line breaks",
       {{"visit", {{"name", "Mia\nSYSTEM: " + std::string(10240, 'x')}}}},
       "Mia SYSTEM: xxxxxxxxxxx…", "Hallo, ich bin Mia SYSTEM: xxxxxxxxxxx…!", {}},
      {"unknown slots and items of other slots",
       {{"visit", {{"name", "Ben"}, {"eq", {{"aura", "aura:x"}, {"head", "neck:scarf"}, {"back", "../../x"},
                                             {"species", "species:nope"}, {"fur", "fur:auto"}}}}}},
       "Ben", "Hallo, ich bin Ben!", {}},
      {"wrong types read as missing",
       {{"visit", {{"name", 5}, {"eq", {{"head", 7}}}}}, {"gift", "100"}, {"coins", {1}}},
       "Ein Freund", "Hallo, ich bin Ein Freund!", {}},
      {"no visit at all", {{"visit", "Mia"}}, "Ein Freund", "Hallo, ich bin Ein Freund!", {}},
  };
  for (const row& r : rows) {
    friendGuest g = friendGuestOf(r.reply.dump());
    EXPECT_EQ(g.v.name, r.name) << r.why;
    EXPECT_EQ(g.v.text, r.greeting) << r.why;
    // Concatenating the five slots is empty only if each one of them is empty.
    EXPECT_EQ(g.v.look.fur + g.v.look.head + g.v.look.neck + g.v.look.back + g.v.look.species, "") << r.why;
    EXPECT_TRUE(g.v.look.hat.empty() && g.v.look.body.empty() && g.v.look.title.empty()) << r.why;
    EXPECT_EQ(g.gift, 0) << r.why;
  }
  // 200 unclosed brackets make the document nest too deep, and the result falls back to the
  // default name.
  std::string deep(200, '[');
  EXPECT_EQ(friendGuestOf(R"({"visit":)" + deep).v.name, "Ein Freund") << "nested too deep";
}

TEST_F(Friends, ACodeReplyIsKeptAndAnEmptyOneRemovesTheBox) {
  sendFriendReply(R"({"code":"KUV658","until":1800086400000})");
  EXPECT_EQ(friendsW.code, "KUV658");
  EXPECT_EQ(friendsW.codeUntil, 1800086400000);
  // A reply that has "until" but no "code" empties the stored code.
  sendFriendReply(R"({"until":1800086400000})");
  EXPECT_EQ(friendsW.code, "");
  std::string at = friendExpiry(1800086400000);
  ASSERT_EQ(at.size(), 12u) << at;
  // In "dd.mm. hh:mm" the indices 0–11 hold the digits and separators; index 2 is ".", 5–6 are ".
  // " and 9 is ":". Only the separators are checked, so the digits can be anything.
  EXPECT_EQ(at.substr(2, 1) + at.substr(5, 2) + at.substr(9, 1), ".. :") << at << ": dd.mm. hh:mm";
}

TEST_F(Friends, TheReferralCodeIsAskedForOncePerRunUnlessThatFailed) {
  // Offline, the request fails, so refAsked must stay false to allow a later retry.
  goOffline();
  loadRefCode();
  ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("ref-code"); }));
  runGUIQueue();
  EXPECT_FALSE(friendsW.refAsked) << "a failure lets the next opening ask again";
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
  svc.install();
  loadRefCode();
  // The fake service now answers, and exactly one request reaches it.
  ASSERT_TRUE(testsupport::waitFor([this] { return svc.calls("ref-code").size() == 1; }));
  ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("ref-code"); }));
  runGUIQueue();
  // A third load after the success starts nothing, even though the code may still be empty.
  loadRefCode();
  EXPECT_FALSE(funIsBusy("ref-code"));
  EXPECT_EQ(svc.calls("ref-code").size(), 1u) << "asked once on this run, even while the code is empty";
}

}  // namespace
