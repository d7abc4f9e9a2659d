// The account section: the sign-in forms of every form mode, the signed-in page, and below either
// the play-state card. The forms keep no state of their own: what the user types lives in the
// account's form state (web/account.h), so a mode change or a repaint never loses it.
#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "settings/pages.h"
#include "settings/settings.h"
#include "kit/windows.h"
#include "pet/needs.h"
#include "play/play.h"
#include "kit/widgets.h"
#include "web/account.h"
#include "web/webclient.h"
#include "win/guard.h"
#include "win/tables.h"
#include "win/win32.h"

namespace {

// One colour shared by every neutral info line and busy notice on this page.
constexpr COLORREF infoColour = setDim;

// One edit field of the forms and the form text it is bound to.
struct acctFieldRecipe {
  // Control key of the edit: field() finds the recipe by it, and the key is recorded in placed.
  const char* key;
  // Row label. It is passed through L when drawn.
  const char* label;
  // Hint text handed to editCue for the edit.
  const char* cue;
  // Length limit handed to editAtOpt.
  int limit;
  // True only for the two password fields. It is handed to editAtOpt as its hiding flag.
  bool hidden;
  // The acctFormState member this field reads on each paint and writes on each change. Both
  // accesses hold acctMu.
  std::string acctFormState::*bound;
};
// Six recipes. field() draws nothing for a key missing here, so every key used in accountForms
// must appear. The search does not stop at the first match, so a later duplicate key would win.
const acctFieldRecipe acctFieldRecipes[] = {
    {"acc_email", "E-Mail", "name@beispiel.de", 120, false, &acctFormState::email},
    {"acc_pass", "Passwort", "••••••••", 128, true, &acctFormState::pass},
    {"acc_name", "Name", "Vorname", 60, false, &acctFormState::name},
    {"acc_code", "Code", "123456", 8, false, &acctFormState::code},
    {"acc_totp", "Zwei-Faktor-Code", "123456", 6, false, &acctFormState::totp},
    {"acc_new", "Neues Passwort", "••••••••", 128, true, &acctFormState::newPass},
};

// Draws one bound edit row. It finds the recipe by key and shows desc translated under the label
// when desc is given. It reads the current form text under acctMu, then creates or updates the
// edit with a callback that writes each change back under the same lock.
void field(pagePainter& p, placedKeys& placed, const std::string& key, const std::string& desc) {
  const acctFieldRecipe* f = nullptr;
  for (const auto& s : acctFieldRecipes)
    if (key == s.key) f = &s;
  // An unknown key draws nothing and records nothing in placed.
  if (!f) return;
  RECT r = p.row(L(f->label), desc.empty() ? "" : L(desc), sc(300));
  editBox(p, r);
  std::string text;
  {
    // The form state is shared, so the text is copied out under acctMu and the edit gets a private
    // copy.
    std::lock_guard lk(acctMu);
    text = acctForm.*(f->bound);
  }
  // Only the member pointer is captured, so the callback needs nothing else from this paint.
  auto bound = f->bound;
  editAtOpt(*p.ctx, f->key, text, f->limit, false, f->hidden,
            [bound](const std::string& now) {
              std::lock_guard lk(acctMu);
              acctForm.*bound = now;
            },
            r);
  editCue(*p.ctx, f->key, L(f->cue));
  placed.insert(f->key);
}

// A change of mode made on the page; it also clears the message.
void toMode(const std::string& mode) {
  {
    std::lock_guard lk(acctMu);
    acctForm.mode = mode;
    // Clearing msg here keeps a message of the old mode from showing under the new form.
    acctForm.msg.clear();
  }
  // Repaints so the form of the new mode is drawn at once.
  invalidateSettings();
}

// A back button on its own row. It returns to login through toMode, which also clears the message.
void backRow(pagePainter& p) {
  button(p, p.row("", "", sc(200)), "Zurück", btnNormal, [] { toMode("login"); });
}

// "brelvo.app" of "https://brelvo.app/x".
std::string serviceHost(const std::string& base) {
  std::string h = base;
  if (size_t s = h.find("://"); s != std::string::npos) h = h.substr(s + 3);
  // Cuts at the first slash, leaving host. A base with neither scheme nor path comes back
  // unchanged.
  if (size_t s = h.find('/'); s != std::string::npos) h.resize(s);
  return h;
}

// The play-state card that ends the page, signed in or not.
void accountCard(pagePainter& p) {
  // Works on one copy of the configuration for the whole card.
  Config c = getCfg();
  bool session = acctLoggedIn(c);
  // The subtitle depends on the session. Signed in, it says the state follows the account. Signed
  // out, it names the host of the play service.
  std::string sub =
      session ? L("Dein Spielstand hängt an deinem Pemmi-Konto – auf jedem PC, auf dem du angemeldet bist, derselbe.")
              : L("Dein Spielstand: Level, Münzen und Serie. Wird mit ") + serviceHost(playServiceBase()) +
                    L(" abgeglichen – auch ohne Konto (dann nur auf diesem PC).");
  p.card("🌟", L("Spielstand"), sub);
  std::string label = L("noch nicht abgeglichen");
  // playState is dereferenced without a check, so the configuration has to hold one. A value that
  // is not an object keeps the not-yet-synced label.
  const nlohmann::json& st = *c.playState;
  // max with 1 turns a level of 0 or below into Level 1. Coins and streak are shown as read.
  if (st.is_object())
    label = L(std::string("Level")) + " " + itoa(std::max<int64_t>(1, jsonInt(st, "level"))) + "  ·  🪙 " +
            itoa(jsonInt(st, "coins")) + "  ·  🔥 " + itoa(jsonInt(st, "streak")) + " " + L(std::string("Tage"));
  // A non-empty sync status appears as a warning under the label; an empty one leaves the
  // description blank.
  std::string status = syncStatusText();
  RECT r = p.row(label, status.empty() ? "" : "⚠ " + status, sc(200));
  button(p, r, L("Pemmi-Hub öffnen"), btnPrimary, [] { windowCalls().openHub("today"); });
  r = p.row(L("Level & Münzen im Menü zeigen"),
            L("Aus = keine Spiel-Anzeigen im Menü. Gezählt wird trotzdem, nichts geht verloren."), sc(60));
  // negated binds the switch to the inverse of gameOff, so on means the game displays are shown.
  toggle(p, r, c, negated{&Config::gameOff});
  r = p.row(L("Bedürfnisse (Hunger, Energie, Spaß)"),
            L("Pemmi zeigt niedlich, wenn es Hunger hat, müde ist oder spielen will. Nie dramatisch – nachts und "
              "wenn der PC aus ist, passiert nichts."),
            sc(60));
  // Wired by hand rather than through negated because the change must also call needsInit on the
  // updated configuration.
  toggle(p, r, !c.needsOff, [](bool on) {
    applyCfg([on](Config& k) {
      k.needsOff = !on;
      needsInit(k);
    });
  });
}

}  // namespace

// Formats the remaining time as minutes:seconds, with two-digit seconds. Negative values clamp to
// 0:00. 125 s gives 2:05. Minutes are not capped, so 3700 s gives 61:40.
std::string acctCountdown(std::chrono::seconds left) {
  int64_t s = std::max<int64_t>(0, left.count());
  char buf[32];
  // 32 bytes fit the largest int64 minute count plus the colon and the seconds.
  snprintf(buf, sizeof buf, "%lld:%02lld", (long long)(s / 60), (long long)(s % 60));
  return buf;
}

// Builds the seats line from used and seats, then the role: owner when o.owner is set, member
// otherwise. Each text piece is translated separately.
std::string acctOrgLine(const acctOrg& o) {
  return itoa(o.used) + " " + L(std::string("von")) + " " + itoa(o.seats) + " " + L(std::string("Plätzen belegt")) +
         "  ·  " + L(std::string("deine Rolle:")) + " " + L(std::string(o.owner ? "Besitzer" : "Mitglied"));
}

// Starts with the PC name and adds the account start day only when createdMs is positive. The 0
// passed when no profile was read leaves the day out. A fixed hint ends the line.
std::string acctSessionLine(const std::string& pcName, int64_t createdMs) {
  std::string out = pcName;
  if (createdMs > 0) out += "  ·  " + L(std::string("Konto seit")) + " " + fmtDay(createdMs);
  return out + "  ·  " + L(std::string("Sitzungen auf anderen PCs meldest du auf der Webseite ab."));
}

// Draws the form's single feedback line. A busy state wins over any message. Otherwise a non-empty
// message becomes a callout with a tick when its colour is colOk and an info mark for any other
// colour. When the form is idle and has no message, nothing is drawn.
void acctMsgLine(pagePainter& p) {
  std::string msg;
  uint32_t colour;
  bool busy;
  {
    // All three values are read under one lock so that busy, message and colour belong together.
    std::lock_guard lk(acctMu);
    msg = acctForm.msg;
    colour = acctForm.msgColour;
    busy = acctForm.busy;
  }
  if (busy)
    p.info("…  " + L(std::string("Einen Moment …")), infoColour);
  else if (!msg.empty())
    p.callout(colour == colOk ? "✓" : "ℹ", msg, colour);
}

// Draws the signed-out card for the current form mode. Each mode chooses its own fields, message
// line and buttons. Buttons either switch modes through toMode or start one of the account
// actions.
void accountForms(pagePainter& p, placedKeys& placed) {
  p.card("👤", L("Pemmi-Konto"),
         L("Alles klappt auch ohne Konto. Mit Konto nimmst du deinen Fortschritt auf andere PCs mit."));
  std::string mode = acctGetMode();
  // Any mode outside this list, including an empty one, falls back to login, so a known form is
  // always drawn.
  static const char* const modes[] = {"login", "register", "verify", "totp", "forgot", "reset", "pair"};
  if (std::find_if(std::begin(modes), std::end(modes), [&](const char* m) { return mode == m; }) == std::end(modes))
    mode = "login";

  // The login/register switch appears only in these two modes. The other modes show no switch.
  if (mode == "login" || mode == "register") {
    RECT r = p.row(L("Was möchtest du?"), "", sc(320));
    segmented(p, r, {"login", "register"}, {{"login", "Anmelden"}, {"register", "Konto erstellen"}}, mode,
              [](const std::string& key) { toMode(key); });
  }

  if (mode == "pair") {
    // The pairing data is copied under acctMu. url is captured by value below, so the button keeps
    // its own copy.
    std::string code, url;
    steadyTime deadline;
    {
      std::lock_guard lk(acctMu);
      code = acctForm.pairCode;
      url = acctForm.pairURL;
      deadline = acctForm.pairDeadline;
    }
    p.callout("🔑",
              L("Im Browser hat sich deine Pemmi-Konto-Seite geöffnet. Melde dich dort an – mit Passkey oder Passwort "
                "– und bestätige diesen PC."),
              infoColour);
    RECT r = p.row(code, L("Dieser Code steht auch im Browser – vergleiche ihn, bevor du bestätigst."), sc(200));
    button(p, r, "Seite erneut öffnen", btnNormal, [url] {
      // With an empty url the button does nothing.
      if (!url.empty()) openURL(url);
    });
    // Recomputed on each paint. Once the deadline has passed, left is negative and the countdown
    // shows 0:00.
    auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - steadyNow());
    p.info("⏳ " + L(std::string("Warte auf Bestätigung …")) + " (" + acctCountdown(left) + ")", infoColour);
    acctMsgLine(p);
    button(p, p.row("", "", sc(200)), "Abbrechen", btnNormal, [] { acctCancelPair(); });
  } else if (mode == "totp") {
    p.info(L("Dieses Konto ist mit Zwei-Faktor-Anmeldung geschützt."), infoColour);
    field(p, placed, "acc_totp", "6 Ziffern aus deiner Authenticator-App.");
    acctMsgLine(p);
    button(p, p.row("", "", sc(200)), "Anmelden", btnPrimary, [] { acctLogin(); });
    button(p, p.row("", "", sc(200)), "Zurück", btnNormal, [] {
      {
        std::lock_guard lk(acctMu);
        acctForm.totp.clear();
        acctForm.resetEdits = true;  // the code field shows what it is bound to: nothing
      }
      toMode("login");
    });
  } else if (mode == "reset") {
    field(p, placed, "acc_code", "Aus der E-Mail.");
    field(p, placed, "acc_new", "Mindestens 8 Zeichen.");
    acctMsgLine(p);
    button(p, p.row("", "", sc(200)), "Passwort setzen", btnPrimary, [] { acctReset(); });
    backRow(p);
  } else if (mode == "forgot") {
    field(p, placed, "acc_email", "Wir schicken dir einen Code zum Zurücksetzen.");
    acctMsgLine(p);
    button(p, p.row("", "", sc(200)), "Code schicken", btnPrimary, [] { acctForgot(); });
    backRow(p);
  } else if (mode == "verify") {
    // Names the address from acctIn() so the user knows which inbox to check.
    p.info(L(std::string("Gib den 6-stelligen Code aus der E-Mail ein (an")) + " " + acctIn().email + ").", infoColour);
    field(p, placed, "acc_code", "");
    acctMsgLine(p);
    button(p, p.row("", "", sc(200)), "Bestätigen", btnPrimary, [] { acctVerify(); });
    button(p, p.row(L("Keine Mail bekommen?"), L("Schau auch im Spam-Ordner nach."), sc(200)), "Code neu schicken",
           btnNormal, [] { acctResend(); });
    backRow(p);
  } else if (mode == "register") {
    // Three fields on the registration form. Name, e-mail and password share their form state with
    // the other modes.
    field(p, placed, "acc_name", "So nennt dich Pemmi (optional).");
    field(p, placed, "acc_email", "");
    field(p, placed, "acc_pass", "Mindestens 8 Zeichen.");
    acctMsgLine(p);
    button(p, p.row("", L("Danach bekommst du einen 6-stelligen Code per E-Mail."), sc(200)), "Konto erstellen",
           btnPrimary, [] { acctRegister(); });
  } else {
    // Login mode pre-fills the e-mail with the stored account address, but only while the form
    // field is empty, so typed text is never overwritten.
    std::string stored = cfgValue(&Config::acctEmail);
    {
      std::lock_guard lk(acctMu);
      if (acctForm.email.empty() && !stored.empty()) acctForm.email = stored;
    }
    RECT r = p.row(L("Mit Passkey"),
                   L("Öffnet deine Pemmi-Konto-Seite im Browser – dort meldest du dich mit Passkey (oder Passwort) an "
                     "und bestätigst diesen PC. Ideal bei „Nur noch Passkey“."),
                   sc(300));
    button(p, r, "Im Browser anmelden (Passkey)", btnPrimary, [] { acctBrowserLogin(); });
    p.info(L("… oder mit E-Mail und Passwort:"), infoColour);
    field(p, placed, "acc_email", "");
    field(p, placed, "acc_pass", "");
    acctMsgLine(p);
    button(p, p.row("", "", sc(200)), "Anmelden", btnPrimary, [] { acctLogin(); });
    button(p, p.row(L("Passwort vergessen?"), L("Du bekommst einen Code per E-Mail."), sc(200)), "Zurücksetzen",
           btnNormal, [] { toMode("forgot"); });
  }
}

// Draws the signed-in card: the name, or the e-mail when there is no name, then the message line,
// a company row when the profile has one, a manual sync row and the sign-out row.
void accountSignedIn(pagePainter& p) {
  Config c = getCfg();
  p.card("👤", c.acctName.empty() ? c.acctEmail : c.acctName, c.acctEmail);
  acctMsgLine(p);
  std::optional<acctMe> me;
  // The profile is parsed only when it is present. With no profile, the company row is skipped and
  // the session line has no start day.
  if (c.acctMe.present()) me = readAcctMe(*c.acctMe);
  if (me && me->org) {
    RECT r = p.row("🏢 " + me->org->name, acctOrgLine(*me->org), sc(200));
    // Only owners get the manage button. Members see just the seats line.
    if (me->org->owner)
      button(p, r, "Firma verwalten", btnNormal, [] { openURL(webServiceBase() + "/konto#firma"); });
  }
  RECT r = p.row(L("Jetzt abgleichen"),
                 L("Holt dein Profil sofort vom Pemmi-Server – sonst passiert das automatisch alle 6 Stunden."),
                 sc(200));
  button(p, r, "Abgleichen", btnNormal, [] { goSafe("account-me", [] { acctFetchMe(true); }); });
  r = p.row(L("Diese Sitzung"), acctSessionLine(computerName(), me ? me->user.created : 0), sc(200));
  // The panel context pointer is captured instead of the painter reference.
  panelCtx* ctx = p.ctx;
  button(p, r, "Abmelden", btnDanger, [ctx] {
    // The edits are destroyed before logout, so the signed-out forms get new edits built from the
    // form state.
    destroyEdits(*ctx);
    acctRun("logout", acctLogout);
  });
}

// Entry of the account section. It consumes the resetEdits request, then draws either the
// signed-in page or the forms, and always ends with the play-state card.
void secAccount(pagePainter& p, placedKeys& placed, const Config& c) {
  // The search index pass draws far above the window: it leaves the edits and the flag alone.
  if (!p.ctx->indexMode) {
    bool reset;
    {
      std::lock_guard lk(acctMu);
      // The flag is read and cleared under one lock, so one request rebuilds the edits once.
      reset = acctForm.resetEdits;
      acctForm.resetEdits = false;
    }
    // An edit control takes its text only when it is made: new ones show the cleared texts.
    if (reset) destroyEdits(*p.ctx);
  }
  // The session check uses the caller's configuration, while the helpers take their own copies
  // through getCfg.
  if (acctLoggedIn(c))
    accountSignedIn(p);
  else
    accountForms(p, placed);
  accountCard(p);
}
