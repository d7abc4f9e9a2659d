// The release channel rows of the General page: the channel with a way out of a test channel, the
// device id to copy and the tester code to redeem.
#include <mutex>

#include "base/config.h"
#include "win/clipboard.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "base/text.h"
#include "settings/pages.h"
#include "team/team.h"
#include "web/account.h"
#include "web/update.h"

// Maps the release channel to its name, description and test flag. dev and beta are test channels.
// Any other value, including an empty one, counts as Live.
channelText channelTextOf(const std::string& rel) {
  if (rel == "dev") return {L("Entwicklung"), "Entwicklung – die allerneuesten Builds, nur für das Pemmi-Team.", true};
  if (rel == "beta") return {"Beta", "Beta – du testest neue Versionen vor allen anderen. Danke!", true};
  return {"Live", "Live – die Version für alle.", false};
}

std::string deviceIDShort(const std::string& id) {
  // IDs shorter than 12 characters are shown whole. Longer ones keep the first 8 and the last 4,
  // so a 32-character id shows 8, an ellipsis, then 4.
  if (id.size() < 12) return id;
  return id.substr(0, 8) + "…" + id.substr(id.size() - 4);
}

void secChannel(pagePainter& p, placedKeys& placed) {
  const Config c = getCfg();
  channelText ch = channelTextOf(c.relChannel);
  RECT r = p.row(std::string(L("Update-Kanal")) + ": " + ch.name, L(ch.desc), sc(200));
  // The leave button appears only on a test channel.
  if (ch.test) button(p, r, "Kanal verlassen", btnNormal, [] { goSafe("tester", [] { testerJoin(true); }); });

  std::string id = deviceID();
  r = p.row(L("Geräte-ID"),
            deviceIDShort(id) + " – " + L("damit wir diesen PC in einen Test-Kanal setzen können."), sc(200));
  // The lambda captures the full id, so the copy button copies the whole id, not the shortened
  // one.
  button(p, r, "ID kopieren", btnNormal, [id] {
    setClipboard(id);
    settingsFlash(L("Geräte-ID kopiert"), colOk);
  });

  r = p.row(L("Tester-Code"), L("Von uns eingeladen? Code eingeben und du bekommst neue Versionen vorab."), sc(300));
  // The edit leaves 104 scaled pixels on the right. The redeem button takes 96 of them, leaving an
  // 8-pixel gap.
  RECT field{r.left, r.top, r.right - sc(104), r.bottom};
  editBox(p, field);
  std::string code;
  {
    // testerCode is shared under updateMu and is copied out before being shown.
    std::lock_guard lk(updateMu);
    code = testerCode;
  }
  editAtOpt(*p.ctx, "testercode", code, 20, true, false,
            [](const std::string& text) {
              std::lock_guard lk(updateMu);
              testerCode = text;
            },
            field);
  editCue(*p.ctx, "testercode", "BETA-XXXX-XXXX");
  // During the index pass the key is not recorded as placed.
  if (!p.ctx->indexMode) placed.insert("testercode");
  button(p, RECT{r.right - sc(96), r.top, r.right, r.bottom}, "Einlösen", btnPrimary,
         [] { goSafe("tester", [] { testerJoin(false); }); });
}
