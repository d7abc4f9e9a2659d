// The account section painted as the window paints it: which rows and edit fields each form mode
// shows (each mode also written as build/account_<mode>.png), the message line, the pairing
// countdown, the signed-in page with and without an organisation, and when the edit fields are
// made anew.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "base/config.h"
#include "fakes/fakeaccount.h"
#include "fakes/fakeservice.h"
#include "support/support.h"
#include "pagerig.h"
#include "settings/pages.h"
#include "settings/settings.h"
#include "web/account.h"
#include "win/tables.h"

using nlohmann::json;

namespace {

void setForm(const std::function<void(acctFormState&)>& f) {
  std::lock_guard lk(acctMu);
  f(acctForm);
}

// Resets acctForm to a default acctFormState on entry and again on exit. Each test or loop case
// therefore starts from a clean form and leaves no mode, message, busy flag or resetEdits flag
// behind for the next one.
struct formScope {
  formScope() { setForm([](acctFormState& f) { f = acctFormState{}; }); }
  ~formScope() { setForm([](acctFormState& f) { f = acctFormState{}; }); }
};

// The page keeps edit controls for modes it is not showing, so only fields whose visible flag is
// set count as placed by this paint.
std::set<std::string> placedEdits(const panelCtx& c) {
  std::set<std::string> out;
  for (auto& [key, f] : c.editFields)
    if (f.visible) out.insert(key);
  return out;
}

TEST(AccountPage, EachModeShowsItsRowsAndFields) {
  struct {
    const char* mode;
    std::set<std::string> fields;
    std::vector<const char*> rows;  // labels that must show
    std::vector<const char*> absent;
  } cases[] = {
      {"login", {"acc_email", "acc_pass"}, {"Was möchtest du?", "Mit Passkey", "E-Mail", "Passwort", "Passwort vergessen?"},
       {"Name"}},
      {"register", {"acc_name", "acc_email", "acc_pass"}, {"Was möchtest du?", "Name", "E-Mail", "Passwort"},
       {"Mit Passkey"}},
      {"verify", {"acc_code"}, {"Code", "Keine Mail bekommen?"}, {"Was möchtest du?"}},
      {"totp", {"acc_totp"}, {"Zwei-Faktor-Code"}, {"Was möchtest du?", "E-Mail"}},
      {"forgot", {"acc_email"}, {"E-Mail"}, {"Passwort"}},
      {"reset", {"acc_code", "acc_new"}, {"Code", "Neues Passwort"}, {"E-Mail"}},
      {"pair", {}, {"WXYZ-1234"}, {"E-Mail", "Was möchtest du?"}},
      {"nonsense", {"acc_email", "acc_pass"}, {"Mit Passkey"}, {}},
  };
  // Every case gets the same email, pair code and pairing deadline, so each mode has data to show.
  // The "nonsense" case expects exactly login's fields and its passkey row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    formScope fs;
    setForm([&](acctFormState& f) {
      f.mode = c.mode;
      f.email = "ada@example.org";
      f.pairCode = "WXYZ-1234";
      // The deadline lies 95 seconds ahead, so the pair page paints a running countdown rather
      // than an expired one.
      f.pairDeadline = steadyNow() + std::chrono::seconds(95);
    });
    // The rig is built only after setForm, so its first paint already sees the case's mode.
    setkit::PageRig rig("account");
    rig.paint();
    EXPECT_EQ(placedEdits(rig.ctx), c.fields);
    for (const char* r : c.rows) EXPECT_TRUE(rig.has(r)) << r;
    for (const char* r : c.absent) EXPECT_FALSE(rig.has(r)) << r;
    EXPECT_TRUE(rig.has("Spielstand")) << "the play-state card ends every form";
    rig.png(std::string("account_") + c.mode + ".png");
  }
}

TEST(AccountPage, FieldsAreHiddenAndLimitedAsTheyShould) {
  formScope fs;
  setForm([](acctFormState& f) { f.mode = "register"; });
  setkit::PageRig rig("account");
  rig.paint();
  struct {
    const char* key;
    int limit;
    bool hidden;
  } cases[] = {{"acc_name", 60, false}, {"acc_email", 120, false}, {"acc_pass", 128, true}};
  for (const auto& c : cases) {
    auto& ctl = rig.edits.of(rig.ctx, c.key);
    EXPECT_EQ(ctl.limit, c.limit) << c.key;
    EXPECT_EQ((ctl.style & ES_PASSWORD) != 0, c.hidden) << c.key;
  }
}

TEST(AccountPage, TypedTextSurvivesTheModeChoice) {
  formScope fs;
  setkit::PageRig rig("account");
  rig.paint();
  rig.type("acc_email", "ada@example.org");
  rig.type("acc_pass", "geheim123");
  // The handles are taken before the mode switch so that the repaint can be checked for reusing
  // the same windows.
  HWND email = rig.ctx.editFields.at("acc_email").hwnd, pass = rig.ctx.editFields.at("acc_pass").hwnd;
  // Index 1 of the mode choice is expected to select register, and index 0 login.
  rig.click("Was möchtest du?", 1);
  EXPECT_EQ(acctGetMode(), "register");
  rig.paint();
  // The same controls, so what the user typed stays in them.
  EXPECT_EQ(rig.ctx.editFields.at("acc_email").hwnd, email);
  EXPECT_EQ(rig.ctx.editFields.at("acc_pass").hwnd, pass);
  EXPECT_EQ(acctIn().email, "ada@example.org");
  EXPECT_EQ(acctIn().pass, "geheim123");
  rig.click("Was möchtest du?", 0);
  EXPECT_EQ(acctGetMode(), "login");
  rig.click("Passwort vergessen?");
  EXPECT_EQ(acctGetMode(), "forgot");
}

TEST(AccountPage, AfterASignInOrOutTheFieldsComeBackEmpty) {
  formScope fs;
  setkit::PageRig rig("account");
  // The address is stored in the config before the first paint, so the email field is created with
  // it as its initial text.
  updateCfg([](Config* c) { c->acctEmail = "stored@example.org"; });
  rig.paint();
  EXPECT_EQ(rig.editInitial("acc_email"), "stored@example.org") << "the stored address is offered";
  rig.type("acc_pass", "geheim123");
  // What a sign-in leaves: the secret texts emptied, the flag set.
  setForm([](acctFormState& f) {
    f.pass.clear();
    f.resetEdits = true;
  });

  // The search index pass leaves the controls and the flag alone.
  HWND before = rig.ctx.editFields.at("acc_pass").hwnd;
  // secAccount is called directly with indexMode on, then indexMode is turned off again before the
  // checks. Neither the acc_pass handle nor the flag may change during this pass.
  rig.ctx.indexMode = true;
  placedKeys placed;
  pagePainter p{&rig.ctx, rig.canvas.dc, 300, 600, -100000};
  secAccount(p, placed, getCfg());
  rig.ctx.indexMode = false;
  EXPECT_EQ(rig.ctx.editFields.at("acc_pass").hwnd, before);
  {
    std::lock_guard lk(acctMu);
    EXPECT_TRUE(acctForm.resetEdits);
  }

  // The normal paint consumes resetEdits: acc_pass is recreated empty, and acc_email still gets
  // the address from the config, because that comes from the stored value and not from the old
  // control.
  rig.paint();
  EXPECT_NE(rig.ctx.editFields.at("acc_pass").hwnd, before) << "made anew";
  EXPECT_EQ(rig.editInitial("acc_pass"), "");
  EXPECT_EQ(rig.editInitial("acc_email"), "stored@example.org");
  std::lock_guard lk(acctMu);
  EXPECT_FALSE(acctForm.resetEdits);
}

// A reset without a session puts the new password into the sign-in form: its field shows that,
// not what was typed there before the reset.
TEST(AccountPage, AfterAResetThePasswordFieldShowsTheNewPassword) {
  formScope fs;
  // A fake service carrying the fake account module is installed, and one reply is queued for the
  // reset call: status 200 with an empty JSON object.
  fakes::FakeService svc;
  fakes::FakeAccount acct;
  acct.setBase(svc.base());
  svc.add(acct.module());
  svc.install();
  acct.queue("reset", fakes::FakeReply::json(200, "{}"));
  setkit::PageRig rig("account");
  rig.paint();
  rig.type("acc_email", "ada@example.org");
  rig.type("acc_pass", "altesPasswort");
  HWND before = rig.ctx.editFields.at("acc_pass").hwnd;
  rig.click("Passwort vergessen?");
  rig.paint();
  // The mode is set to reset directly, so the code and new-password fields are placed without any
  // mail step.
  setForm([](acctFormState& f) { f.mode = "reset"; });
  rig.paint();
  rig.type("acc_code", "424242");
  rig.type("acc_new", "neuesPasswort");
  // acctReset finishes in the background, so the test polls until busy drops. The form must then
  // be back in login, with acc_pass recreated and holding the new password.
  acctReset();
  EXPECT_TRUE(testsupport::waitFor([] {
    std::lock_guard lk(acctMu);
    return !acctForm.busy;
  }));
  EXPECT_EQ(acctGetMode(), "login");
  rig.paint();
  EXPECT_NE(rig.ctx.editFields.at("acc_pass").hwnd, before) << "made anew";
  EXPECT_EQ(rig.editInitial("acc_pass"), "neuesPasswort");
  // Both variables are unset so that later tests do not see them.
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
  SetEnvironmentVariableW(L"ORVISK_GITHUB_API", nullptr);
}

TEST(AccountPage, MessageLine) {
  struct {
    const char* why;
    bool busy;
    const char* msg;
    uint32_t colour;
    const char* shown;  // "" when the line draws nothing
  } cases[] = {
      {"busy wins over a message", true, "Alt", colErr, "busy"},
      {"a success shows the tick", false, "Konto ist aktuell ✓", colOk, "ok"},
      {"anything else the information sign", false, "Keine Verbindung", acctAmber, "info"},
      {"nothing", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    formScope fs;
    setForm([&](acctFormState& f) {
      f.busy = c.busy;
      f.msg = c.msg;
      f.msgColour = c.colour;
    });
    setkit::PageRig rig("account");
    // The line drawn alone, into a fresh pass: its height says whether anything was drawn.
    rig.paint();
    // The painter starts at y 0, so p.y ends above 0 exactly when acctMsgLine drew something. Only
    // whether the shown label is empty matters here.
    pagePainter p{&rig.ctx, rig.canvas.dc, 0, 600, 0};
    acctMsgLine(p);
    EXPECT_EQ(p.y > 0, c.shown[0] != 0);
  }
}

// The play-state card's two toggles: the menu's game figures (on while gameOff is false) and the
// needs (on while needsOff is false; switching them on starts unset needs at 85).
TEST(AccountPage, ThePlayStateCardsToggles) {
  const struct {
    const char* why;
    const char* row;
    // For each toggle case, before sets the config, the row click toggles it, and after checks the
    // resulting config.
    std::function<void(Config&)> before;
    std::function<void(const Config&)> after;
  } cases[] = {
      {"game figures off", "Level & Münzen im Menü zeigen", [](Config& c) { c.gameOff = false; },
       [](const Config& c) { EXPECT_TRUE(c.gameOff); }},
      {"game figures on", "Level & Münzen im Menü zeigen", [](Config& c) { c.gameOff = true; },
       [](const Config& c) { EXPECT_FALSE(c.gameOff); }},
      {"needs off: their values stay", "Bedürfnisse (Hunger, Energie, Spaß)",
       [](Config& c) {
         c.needsOff = false;
         c.hunger = 40, c.energy = 60, c.fun = 70;
       },
       [](const Config& c) {
         EXPECT_TRUE(c.needsOff);
         EXPECT_EQ(std::vector<int64_t>({c.hunger, c.energy, c.fun}), std::vector<int64_t>({40, 60, 70}));
       }},
      {"needs on, never set: all start at 85", "Bedürfnisse (Hunger, Energie, Spaß)",
       [](Config& c) {
         c.needsOff = true;
         // Zero in all three needs is what the "never set" case relies on, and switching needs on
         // must turn these zeros into 85.
         c.hunger = c.energy = c.fun = 0;
       },
       [](const Config& c) {
         EXPECT_FALSE(c.needsOff);
         EXPECT_EQ(std::vector<int64_t>({c.hunger, c.energy, c.fun}), std::vector<int64_t>({85, 85, 85}));
       }},
      {"needs on, set before: kept", "Bedürfnisse (Hunger, Energie, Spaß)",
       [](Config& c) {
         c.needsOff = true;
         c.hunger = 40, c.energy = 60, c.fun = 70;
       },
       [](const Config& c) {
         EXPECT_FALSE(c.needsOff);
         EXPECT_EQ(std::vector<int64_t>({c.hunger, c.energy, c.fun}), std::vector<int64_t>({40, 60, 70}));
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.why);
    formScope fs;
    setkit::PageRig rig("account");
    // The config is changed before the click, so the row reads the case's state when it toggles.
    updateCfg([&](Config* c) { k.before(*c); });
    rig.click(k.row);
    k.after(getCfg());
  }
}

TEST(AccountPage, Countdown) {
  struct {
    int64_t left;
    const char* shown;
  } cases[] = {{95, "1:35"}, {600, "10:00"}, {59, "0:59"}, {0, "0:00"}, {-7, "0:00"}};
  // Minutes are left unpadded and seconds padded to two digits: 95 gives 1:35 and 600 gives 10:00.
  // Zero and negative inputs both give 0:00.
  for (const auto& c : cases) EXPECT_EQ(acctCountdown(std::chrono::seconds(c.left)), c.shown) << c.left;
}

TEST(AccountPage, SignedIn) {
  struct {
    const char* why;
    const char* name;
    json me;
    const char* title;
    const char* orgRow;  // nullptr: none
    bool manage;
    bool since;
  } cases[] = {
      {"an owner", "Ada",
       {{"user", {{"email", "ada@example.org"}, {"created", 1700000000000}}},
        {"org", {{"name", "Firma"}, {"seats", 5}, {"used", 3}, {"owner", true}}}},
       "Ada", "🏢 Firma", true, true},
      {"a member", "Ada",
       {{"user", {{"email", "ada@example.org"}, {"created", 0}}}, {"org", {{"name", "Firma"}, {"seats", 5}, {"used", 3}}}},
       "Ada", "🏢 Firma", false, false},
      {"no name, no profile yet", "", nullptr, "ada@example.org", nullptr, false, false},
  };
  // The member case and the plain case both write the false slot, so the count compared below
  // comes from the plain page.
  std::map<bool, size_t> regionCount;  // by whether the page has "Firma verwalten"
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    formScope fs;
    setkit::PageRig rig("account");
    updateCfg([&](Config* k) {
      // A non-empty protected session is what the test expects to switch the page to its signed-in
      // view: no form, no edit fields, and the sync and session rows.
      k->acctSessionProtected = "c2VhbGVk";
      k->acctEmail = "ada@example.org";
      k->acctName = c.name;
      // The profile JSON is stored only when the case supplies one. Without it and without a name,
      // the title is expected to fall back to the email address.
      if (!c.me.is_null()) k->acctMe = rawJson(c.me);
    });
    EXPECT_TRUE(rig.has(c.title));
    EXPECT_TRUE(rig.has("Jetzt abgleichen"));
    EXPECT_TRUE(rig.has("Diese Sitzung"));
    EXPECT_FALSE(rig.has("Was möchtest du?"));
    EXPECT_TRUE(rig.has("Spielstand"));
    EXPECT_TRUE(placedEdits(rig.ctx).empty());
    if (c.orgRow) EXPECT_TRUE(rig.has(c.orgRow));
    rig.paint();
    regionCount[c.manage] = rig.ctx.hitRegions.size();
    // The file name picks owner or member when there is an org row, and plain when there is none.
    rig.png(std::string("account_signedin_") + (c.orgRow ? (c.manage ? "owner" : "member") : "plain") + ".png");
  }

  // The owner page must have exactly one more hit region than the plain one, and the test treats
  // that region as the manage button.
  EXPECT_EQ(regionCount[true], regionCount[false] + 1) << "\"Firma verwalten\" for the owner only";

  acctOrg o;
  o.seats = 5;
  o.used = 3;
  o.owner = true;
  // The org line puts used before seats, then the role, which depends only on owner: Besitzer when
  // it is set, Mitglied when it is not.
  EXPECT_EQ(acctOrgLine(o), "3 von 5 Plätzen belegt  ·  deine Rolle: Besitzer");
  o.owner = false;
  EXPECT_EQ(acctOrgLine(o), "3 von 5 Plätzen belegt  ·  deine Rolle: Mitglied");
  // A created value of 0 leaves out the "Konto seit" part; any other value inserts it, formatted
  // by fmtDay, between the PC name and the hint.
  EXPECT_EQ(acctSessionLine("BUERO", 0), "BUERO  ·  Sitzungen auf anderen PCs meldest du auf der Webseite ab.");
  EXPECT_EQ(acctSessionLine("BUERO", 1700000000000),
            "BUERO  ·  Konto seit " + fmtDay(1700000000000) +
                "  ·  Sitzungen auf anderen PCs meldest du auf der Webseite ab.");
}

}  // namespace
