// The friends page. A friend's visit is outside input drawn on this desktop: its name and look are
// read through the bounded reader and kept only as plain text and known items. Visit and referral
// codes are never logged: they only go to the service, the clipboard and the screen.
#include "hub/friends.h"

#include <algorithm>
#include <ctime>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "win/device.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "hub/hub.h"
#include "hub/season.h"
#include "hub/wheelseam.h"
#include "hub/world.h"
#include "mascot/speech.h"
#include "settings/settings.h"
#include "team/team.h"

using nlohmann::json;
using namespace std::chrono_literals;

// Page state shared by the handlers below: the chosen gift, the last generated code and its
// expiry, the typed codes and whether a referral code was requested.
friendWork friendsW;

namespace {
constexpr COLORREF errYellow = 0x50C8FA, green = 0x8CD278;
// Gift amounts in coins; 0 means no gift and is always offered.
constexpr int64_t giftSteps[] = {0, 10, 25, 50, 100};
constexpr size_t guestNameMax = 24;

// Only a copy that worked is announced as copied.
void copied(const std::string& code) {
  if (setClipboardText(msgHwnd, code))
    settingsFlash(L("Code kopiert ✓"), colOk);
  else
    settingsFlash(L("Kopieren hat nicht geklappt."), errYellow);
}

// An item id of that slot which this program can draw; "" for anything else.
std::string knownKey(const std::string& slot, const std::string& id) {
  // An id passes only if its slot is the one asked for, its key is set and not "none" or "auto",
  // and the database, the world items, the fur list (fur) or the cloth list (neck, back) knows it.
  // Anything else becomes "", so a visitor's unknown ids are not drawn.
  auto [s, key] = itemSlotKey(id);
  if (s != slot || key.empty() || key == "none" || key == "auto") return "";
  if (dbItemKey(slot, key) || worldItem(id)) return key;
  if (slot == "fur")
    for (const furRow& f : furList())
      if (f.key == key) return key;
  if (slot == "neck" || slot == "back")
    for (const cloth& cl : clothList())
      if (cl.slot == slot && cl.key == key) return key;
  return "";
}
}  // namespace

void resetFriends() { friendsW = friendWork{}; }

std::vector<int64_t> giftChoices(const std::optional<catFriends>& f) {
  std::vector<int64_t> out;
  // Without the catalogue's friends section every step is offered; with it, only steps inside
  // [giftMin, giftMax]. For example, min 10 and max 50 gives 0, 10, 25, 50.
  for (int64_t g : giftSteps)
    if (g == 0 || !f || (g >= f->giftMin && g <= f->giftMax)) out.push_back(g);
  return out;
}

// Trims, then needs exactly 6 bytes of ASCII letters or digits, upper-casing a to z. " kuv658 "
// becomes "KUV658"; "KUV-58" and any non-ASCII character give none.
std::optional<std::string> friendCodeOf(const std::string& typed) {
  std::string code = trimSpace(typed);
  if (code.size() != 6) return std::nullopt;
  for (char& ch : code) {
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) return std::nullopt;
  }
  return code;
}

// ms counts milliseconds since the epoch and is shown in local time as "dd.mm. HH:MM"; a failed
// conversion gives "".
std::string friendExpiry(int64_t ms) {
  time_t t = time_t(ms / 1000);
  tm lt{};
  if (localtime_s(&lt, &t) != 0) return "";
  char buf[32];
  strftime(buf, sizeof buf, "%d.%m. %H:%M", &lt);
  return buf;
}

friendGuest friendGuestOf(const std::string& body) {
  json j = parseJsonIn(body, "friend-open");
  // A reply that is not an object reads as an empty one, so every field takes its default.
  if (!j.is_object()) j = json::object();
  friendGuest g;
  g.gift = jsonInt(j, "gift");
  g.coins = jsonInt(j, "coins");
  const json* v = jsonMember(j, "visit");
  // "visit" and its "eq" are used only when they are objects; the look slots are each filtered
  // through knownKey.
  const json& vis = v && v->is_object() ? *v : json::object();
  const json* e = jsonMember(vis, "eq");
  const json& eq = e && e->is_object() ? *e : json::object();
  teamLook& look = g.v.look;
  look.fur = knownKey("fur", jsonText(eq, "fur"));
  look.head = knownKey("head", jsonText(eq, "head"));
  look.neck = knownKey("neck", jsonText(eq, "neck"));
  look.back = knownKey("back", jsonText(eq, "back"));
  look.species = knownKey("species", jsonText(eq, "species"));
  // The name is cut to 4096 bytes, reduced to plain text and one line of at most 24; an empty
  // result shows as "Ein Freund".
  std::string name = oneLine(plainText(cutUtf8(jsonText(vis, "name"), 4096)), int(guestNameMax));
  g.v.name = name.empty() ? L(std::string("Ein Freund")) : name;
  // A gift below 1 greets by name; otherwise the greeting announces the coins.
  g.v.text = g.gift < 1 ? L(std::string("Hallo, ich bin")) + " " + g.v.name + "!"
                        : fillCounts(L("Hallo! Ich bringe dir %d Münzen mit 🎁"), {g.gift});
  return g;
}

void sendFriend() {
  Config c = getCfg();
  // An empty mascot name is sent as "Pemmi".
  json body = {{"name", c.mascotName.empty() ? std::string("Pemmi") : c.mascotName}};
  // An amount the catalogue no longer offers is not given away.
  std::vector<int64_t> choices = giftChoices(hubCatalogNow().friends);
  bool offered = std::find(choices.begin(), choices.end(), friendsW.gift) != choices.end();
  // A zero gift sends no "gift" field at all.
  if (offered && friendsW.gift > 0) body["gift"] = friendsW.gift;
  funOp("friend-send", body, sendFriendReply, [](int, const std::string& msg) { settingsFlash(msg, errYellow); });
}

void sendFriendReply(const std::string& reply) {
  json j = parseJsonIn(reply, "friend-send");
  // The code is bounded (256 bytes read, one line of 64) because it comes from the reply and is
  // drawn and copied.
  friendsW.code = oneLine(plainText(cutUtf8(jsonText(j, "code"), 256)), 64);
  friendsW.codeUntil = jsonInt(j, "until");
  // An empty code announces nothing, but it has already replaced the previous code and expiry.
  if (friendsW.code.empty()) return;
  // The code is on the page either way; only a copy that worked is announced as one.
  if (setClipboardText(msgHwnd, friendsW.code))
    settingsFlash(L("Code kopiert – jetzt einfach weitergeben ✓"), colOk);
  else
    settingsFlash(L("Kopieren hat nicht geklappt."), errYellow);
  say(L("Ich mach mich schon mal bereit für den Besuch! 🎒"), 3s);
  kickAnim();
}

void openFriend(const std::string& typed) {
  std::optional<std::string> code = friendCodeOf(typed);
  // A malformed code is rejected here and never sent.
  if (!code) {
    settingsFlash(L("Der Code hat 6 Zeichen."), errYellow);
    return;
  }
  funOp("friend-open", json{{"code", *code}}, openFriendReply,
        [](int, const std::string& msg) { settingsFlash(msg, errYellow); });
}

void openFriendReply(const std::string& reply) {
  // Clearing the typed code and destroying the edits lets the field come back empty on the next
  // pass.
  friendsW.codeInput.clear();
  destroyEdits(settingsCtx());
  friendGuest g = friendGuestOf(reply);
  std::string name = g.v.name;
  queueVisit(g.v);
  std::string text = L("Schau auf deinen Desktop!");
  if (g.gift > 0) text = fillCounts(L("Geschenk: +%d Münzen"), {g.gift}) + "  ·  " + text;
  if (g.coins > 0) text += "  ·  " + fillCounts(L("Freundschafts-Münzen: +%d"), {g.coins});
  // The overlay is gold only when coins were gifted, and it names no item.
  hubWinSeam("💌 " + name + " " + L("kommt zu Besuch!"), text, "", g.gift > 0);
}

void loadRefCode() {
  // refAsked keeps repaints from sending repeated requests. A failure clears it so a later call
  // retries; after a success it stays set until resetFriends or the "Code holen" button clears it.
  if (friendsW.refAsked) return;
  friendsW.refAsked = true;
  funOp("ref-code", json::object(), nullptr, [](int, const std::string&) { friendsW.refAsked = false; });
}

void redeemRef() {
  // Only trimmed and upper-cased; the length is left for the service to judge, and the device id
  // goes along.
  std::string code = trimSpace(friendsW.refInput);
  for (char& ch : code)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  if (code.empty()) {
    settingsFlash(L("Bitte einen Code eingeben."), errYellow);
    return;
  }
  funOp("ref-use", json{{"code", code}, {"device", deviceID()}},
        [](const std::string&) {
          friendsW.refInput.clear();
          destroyEdits(settingsCtx());
          settingsFlash(L("Code eingelöst – viel Spaß mit Pemmi! ✓"), colOk);
        },
        [](int, const std::string& msg) { settingsFlash(msg, errYellow); });
}

// ============================================================== page

namespace {
void visitPart(pagePainter& p, placedKeys& placed, const Config& c, const hubStateExtra& h,
               const hubCatalogExtra& cat) {
  bool playing = c.playState->is_object();
  p.card("🎒", L("Pemmi zu jemandem schicken"),
         L("Du bekommst einen Code (24 Stunden gültig). Wer ihn in seiner Pemmi-App öffnet, bekommt Besuch von deinem "
           "Pemmi – im aktuellen Outfit, auf Wunsch mit Münz-Geschenk."));
  std::vector<int64_t> choices = giftChoices(cat.friends);
  // What the choice shows is what is sent: an amount not offered shows (and sends) none, but the
  // user's choice stays for when the catalogue offers it again.
  bool offered = std::find(choices.begin(), choices.end(), friendsW.gift) != choices.end();
  std::vector<std::string> keys;
  labelMap labels;
  for (int64_t g : choices) {
    keys.push_back(itoa(g));
    labels[itoa(g)] = g == 0 ? L(std::string("Ohne")) : itoa(g) + " 🪙";
  }
  RECT r = p.row(L("Geschenk"), playing ? fillCounts(L("Noch %d Geschenke heute"), {h.friends.giftsLeft}) : "",
                 std::min(p.w - sc(140), sc(380)));
  // Shows 0 when the stored gift is not offered. A key sets the gift only if it matches an offered
  // amount.
  segmented(p, r, keys, labels, itoa(offered ? friendsW.gift : 0), [choices](const std::string& key) {
    for (int64_t g : choices)
      if (itoa(g) == key) friendsW.gift = g;
  });
  r = p.row(L("Code erzeugen"),
            L("Das Geschenk geht sofort von deinen Münzen ab – wird der Code nicht geöffnet, kommt es zurück."),
            sc(200));
  button(p, r, "🎒 " + L(std::string("Pemmi losschicken")), btnPrimary, sendFriend);
  if (!friendsW.code.empty()) {
    RECT b{p.x, p.y, p.x + p.w, p.y + sc(74)};
    // Drawing is skipped off-screen and while the search index is built, but the copy button is
    // still placed and p.y still moves by 84 (74 box plus 10 gap).
    if (b.bottom > 0 && b.top < p.ctx->clientH && !p.ctx->indexMode) {
      roundRect(p.hdc, b.left, b.top, b.right, b.bottom, sc(14), setInset, colAccent, sc(2));
      stext(p.hdc, friendsW.code, setFontCode, colAccent, b.left + sc(20), b.top, b.right - sc(200), b.bottom,
            tmMidLine);
      stext(p.hdc, L(std::string("gültig bis")) + " " + friendExpiry(friendsW.codeUntil), setFontSmall, setDim,
            b.left + sc(200), b.top, b.right - sc(180), b.bottom, tmMidLine);
    }
    button(p, RECT{b.right - sc(170), b.top + sc(20), b.right - sc(16), b.bottom - sc(20)},
           "📋 " + L(std::string("Kopieren")), btnNormal, [] { copied(friendsW.code); });
    p.y += sc(84);
  }
  // Open visits need play state; each row gets its own copy button carrying that code.
  if (playing && !h.friends.pending.empty()) {
    p.rowX(L("Offene Besuche"), "", 0, 0, 0);
    p.y -= sc(6);
    for (const hubPendingGift& g : h.friends.pending) {
      std::string desc = L(std::string("gültig bis")) + " " + friendExpiry(g.until);
      if (g.gift >= 1) desc += "  ·  🎁 " + itoa(g.gift) + " 🪙";
      RECT pr = p.row(g.code, desc, sc(140));
      std::string code = g.code;
      button(p, pr, "📋 " + L(std::string("Kopieren")), btnNormal, [code] { copied(code); });
    }
  }
  p.card("💌", L("Code öffnen"),
         L("Hat dir jemand einen Pemmi-Code geschickt? Hier eingeben – dann kommt sein Pemmi kurz zu dir auf den "
           "Desktop."));
  r = p.row(L("Code"), "", sc(300));
  editBox(p, r);
  // Limited to 6 characters; the key is recorded in placed for this pass.
  editAtOpt(*p.ctx, "friendcode", friendsW.codeInput, 6, true, false,
            [](const std::string& t) { friendsW.codeInput = t; }, r);
  editCue(*p.ctx, "friendcode", "KUV658");
  placed.insert("friendcode");
  r = p.row(L("Besuch empfangen"), L("Beide bekommen einmal am Tag Freundschafts-Münzen."), sc(200));
  button(p, r, L("Öffnen"), btnPrimary, [] { openFriend(friendsW.codeInput); });
}

void referralPart(pagePainter& p, placedKeys& placed, const Config& c, const hubStateExtra& h,
                  const hubCatalogExtra& cat) {
  bool playing = c.playState->is_object();
  // The catalogue's numbers fill the text when it has a referral section; otherwise a general
  // wording is used.
  std::string sub =
      cat.referral
          ? fillCounts(L("Wer mit deinem Code neu bei Pemmi startet und %d Tage aktiv ist: ihr beide bekommt ein "
                         "exklusives Outfit + %d Münzen."),
                       {cat.referral->days, cat.referral->coins})
          : L("Wer mit deinem Code neu bei Pemmi startet, bekommt nach ein paar aktiven Tagen – genau wie du – ein "
              "exklusives Outfit und Münzen.");
  p.card("👋", L("Freunde werben"), sub);
  if (playing) p.cardBadge(itoa(h.ref.count) + " " + L("geworben"), green);
  // Without play state no code is shown, so the button offers to fetch one.
  const std::string& code = playing ? h.ref.code : std::string();
  RECT r = p.row(L("Dein Werbe-Code"), code, sc(160));
  if (!code.empty()) {
    button(p, r, "📋 " + L(std::string("Kopieren")), btnNormal, [code] { copied(code); });
  } else {
    button(p, r, L("Code holen"), btnPrimary, [] {
      // Clears the guard first so the click always sends a new request.
      friendsW.refAsked = false;
      loadRefCode();
    });
  }
  if (playing && h.ref.nextReward) {
    const hubRefReward& n = *h.ref.nextReward;
    std::string what = n.item.empty() ? L(std::string("ein exklusives Item")) : itemDisplayName(n.item);
    p.info(fillName(fillCounts(L("Nächste Belohnung bei %d Geworbenen (noch %d): %s"), {n.n, n.missing}), what),
           setDim);
  }
  // A user who was referred sees their progress, and the return skips the field for entering
  // someone else's code.
  if (playing && h.ref.referred) {
    const hubReferred& d = *h.ref.referred;
    if (d.done)
      p.info("✓ " + L(std::string("Dein Werbe-Bonus ist da!")), green);
    else
      p.info(fillCounts(L("Du wurdest geworben: %d / %d aktive Tage bis zur Belohnung"), {d.days, d.need}), setDim);
    return;
  }
  r = p.row(L("Werbe-Code eines Freundes"), L("Nur in deinen ersten Tagen bei Pemmi, einmalig."), sc(300));
  editBox(p, r);
  editAtOpt(*p.ctx, "refcode", friendsW.refInput, 12, true, false, [](const std::string& t) { friendsW.refInput = t; },
            r);
  editCue(*p.ctx, "refcode", "MPRT8619");
  placed.insert("refcode");
  r = p.row("", "", sc(200));
  button(p, r, L("Werbe-Code bestätigen"), btnNormal, redeemRef);
}
}  // namespace

void hubFriends(pagePainter& p, placedKeys& placed, const Config& c) {
  hubStateExtra h = hubStateOf(c);
  hubCatalogExtra cat = hubCatalogNow();
  // Before the catalogue has loaded both parts show; afterwards each part appears only if the
  // catalogue has its section.
  bool loaded = getCatalog() != nullptr;
  if (!loaded || cat.friends) visitPart(p, placed, c, h, cat);
  if (!loaded || cat.referral) referralPart(p, placed, c, h, cat);
}
