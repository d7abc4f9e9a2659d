// The phone-link card of the General page: the switch, the pairing code and the link to the phone
// page, and how the last push went.
#include <cstdio>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "win/clipboard.h"
#include "win/tables.h"
#include "win/win32.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "settings/pages.h"
#include "web/mobile.h"
#include "web/webclient.h"

namespace {
// "brelvo.app" of "https://brelvo.app/m".
std::string linkHost(const std::string& base) {
  // Without "://" the whole string is kept. Everything from the first '/' on is then cut off. With
  // no '/' left, substr with npos keeps the rest, so "brelvo.app" stays "brelvo.app".
  size_t s = base.find("://");
  std::string h = s == std::string::npos ? base : base.substr(s + 3);
  return h.substr(0, h.find('/'));
}

void setMobileOn(bool on) {
  applyCfg([on](Config& k) { k.mobileOn = on; });
  if (on) {
    // Reads the live configuration after the store, not a page copy. A pairing starts only when no
    // code exists yet.
    if (cfgValue(&Config::mobileCode).empty()) startMobilePair(false);
    // mobileWake is only sent on switching on. Switching off only clears the shown error.
    mobileWake.send();
  } else {
    setMobileErr("");
  }
}
}  // namespace

void secMobile(pagePainter& p) {
  // This card receives no configuration, so it takes its own copy for this pass.
  Config c = getCfg();
  p.card("📱", L("Pemmi aufs Handy"),
         L("Sieh auf dem Handy, was Claude gerade macht: Pemmis Stimmung, deine Sessions (Projektname, Status, kurze "
           "Beschreibung) und deine Limits in Prozent. Es werden keine Dateiinhalte und keine Eingaben übertragen."));
  toggle(p, p.row(L("Status aufs Handy schicken"), L("Alle 30 Sekunden und gleich nach Änderungen, solange es an ist."),
                  sc(60)),
         c.mobileOn, [](bool on) { setMobileOn(on); });
  if (!c.mobileOn) return;
  mobileShared st = mobileState();
  std::string code = c.mobileCode;
  // Without a code, "being generated" shows while pairing or while there is no error. An error
  // shows the retry button instead.
  if (code.empty()) {
    if (st.pairing || st.err.empty()) {
      p.info(L("Code wird erzeugt …"), setMuted);
      return;
    }
    p.callout("⚠", st.err, colErr);
    button(p, p.row(L("Nochmal versuchen"), "", sc(200)), L("Code erzeugen"), btnPrimary, [] { startMobilePair(false); });
    return;
  }

  std::string base = webServiceBase();
  RECT r = p.rowX(L("Dein Code"),
                  L("Öffne ") + linkHost(base) + L("/m auf dem Handy und gib den Code ein."), sc(240), sc(60), sc(56));
  roundRect(p.hdc, r.left, r.top, r.right, r.bottom, sc(12), setInset, colAccent, sc(2));
  stext(p.hdc, code, setFontCode ? setFontCode : setFontTitle, setText, r.left, r.top, r.right, r.bottom, tmCentredCut);
  // Clicking the code box copies the code and confirms it.
  p.hit(r, [code](int, int) {
    setClipboard(code);
    settingsFlash(L("Code kopiert: ") + code, setGreen);
  });

  std::string link = mobileLink(code);
  // Strips the scheme as linkHost does, but keeps the path for display.
  std::string shown = link.substr(link.find("://") == std::string::npos ? 0 : link.find("://") + 3);
  RECT lr = p.row(L("Link zum Handy"), shown, sc(330));
  // Each button gets half of the width left after the scaled 6-pixel gap.
  int h = (lr.right - lr.left - sc(6)) / 2;
  button(p, RECT{lr.left, lr.top, lr.left + h, lr.bottom}, L("Auf dem Handy öffnen"), btnPrimary,
         [link] { openURL(link); });
  button(p, RECT{lr.left + h + sc(6), lr.top, lr.right, lr.bottom}, L("Link kopieren"), btnNormal, [link] {
    setClipboard(link);
    settingsFlash(L("Link kopiert – z. B. per Nachricht ans Handy schicken."), setGreen);
  });

  button(p,
         p.row(L("Neuen Code erzeugen"),
               L("Der alte Code gilt dann nicht mehr – das Handy muss den neuen eingeben."), sc(200)),
         st.pairing ? L("Erzeuge …") : L("Neuer Code"), btnNormal, [] {
           // A new code is only requested after the user answers Yes. The true argument separates
           // this from the first pairing.
           if (messageBox(L("Neuen Code erzeugen? Das Handy muss danach den neuen Code eingeben."), "Pemmi",
                          MB_YESNO | MB_ICONWARNING) == IDYES)
             startMobilePair(true);
         });

  // The status line shows the first that applies: the error, then the time of the last push, then
  // the note that a first send is coming.
  if (!st.err.empty()) {
    p.callout("⚠", st.err, colWarn);
  } else if (st.lastPush) {
    std::tm t = localTm(*st.lastPush);
    char hms[16];
    // "hh:mm:ss" is 8 characters plus the NUL, well within the 16-byte buffer.
    snprintf(hms, sizeof hms, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    p.info(L("Verbunden – zuletzt gesendet um") + std::string(" ") + hms, setMuted);
  } else {
    p.info(L("Wird gleich zum ersten Mal gesendet …"), setMuted);
  }
}
