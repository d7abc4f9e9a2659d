// The Team page's section "Post": the note editor, the file choice, the recipient, the firework and
// the received parcels. It keeps no state: every paint reads copies of the parcel and the inbox.
#include <windows.h>
#include <commdlg.h>

#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "base/wide.h"
#include "bridge/toast.h"
#include "settings/pages.h"
#include "kit/widgets.h"
#include "team/courier.h"
#include "team/team.h"
#include "web/update.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"

namespace {

// When set, this hook replaces the file dialog in pickAnyFile.
pickFileFn pickHook;

std::string realPickAnyFile() {
  // name, pattern, each ended by a NUL, and one more NUL at the end
  std::wstring filter = u16(L("Alle Dateien (*.*)"));
  filter += L'\0';
  filter += L"*.*";
  filter += L'\0';
  filter += L'\0';
  // The dialog writes the chosen path into this buffer of 1024 characters. A path that does not
  // fit makes GetOpenFileNameW fail, and "" is returned.
  std::vector<wchar_t> buf(1024, L'\0');
  std::wstring folder = u16(envVar(L"USERPROFILE"));
  std::wstring caption = u16(L("Datei zum Rüberwerfen wählen (max. 500 MB)"));
  OPENFILENAMEW o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = settingsHwnd;
  o.lpstrFilter = filter.c_str();
  o.lpstrFile = buf.data();
  o.nMaxFile = DWORD(buf.size());
  o.lpstrInitialDir = folder.c_str();
  o.lpstrTitle = caption.c_str();
  // Only existing files in existing folders can be chosen.
  o.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  // Returns the UTF-8 path, or "" on cancel or failure.
  return GetOpenFileNameW(&o) ? u8(buf.data()) : std::string();
}

// A control area split into two buttons with a gap of 6.
std::pair<RECT, RECT> halves(const RECT& r) {
  // With left 0, right 330 and a gap of 6: m = 0 + (330 - 6) / 2 = 162. This gives halves 0 to 162
  // and 168 to 330.
  int m = r.left + (r.right - r.left - sc(6)) / 2;
  return {RECT{r.left, r.top, m, r.bottom}, RECT{m + sc(6), r.top, r.right, r.bottom}};
}

void copyNote(const std::string& note) {
  courierServices().clipboard(note);
  updToast(L("Notiz kopiert."), colOk);
}

void inboxEntry(pagePainter& p, const inboxItem& e) {
  p.info(inboxTitle(e), colAccent);
  if (!e.note.empty()) p.info(e.note, setText);
  if (!e.err.empty()) p.info(e.err, colErr);
  // The warning appears only when a file name exists and isRiskyFile flags it.
  if (!e.name.empty() && isRiskyFile(e.name))
    p.info(L("Achtung: Programmdatei – nur öffnen, wenn du dem Absender vertraust."), colErr);
  auto [left, right] = halves(p.row("", "", sc(330)));
  std::string id = e.fileID, note = e.note;
  // Save is offered only for a loaded file with a name and no error. Otherwise a note gets a copy
  // button. With neither, the left half stays empty.
  bool file = e.loaded && !e.name.empty() && e.err.empty();
  if (file) {
    std::string label = "Speichern";
    if (e.saving) {
      label = L("Lade … %d %%");
      // The progress is clamped to [0, 1] and truncated. 0.437 gives 43, and "%%" then becomes
      // "%", so the label reads "Lade … 43 %".
      label.replace(label.find("%d"), 2, std::to_string(int(std::clamp(e.prog, 0.0, 1.0) * 100)));
      label.replace(label.find("%%"), 2, "%");
    }
    button(p, left, label, btnPrimary, [id] {
      saveInbox(id);
      courierRepaint();
    });
  } else if (!note.empty()) {
    button(p, left, "Notiz kopieren", btnPrimary, [note] { copyNote(note); });
  }
  // The right button declines in both cases. Only its label differs between a file and a plain
  // note.
  button(p, right, file ? "Ablehnen" : "Erledigt", btnNormal, [id] {
    declineInbox(id);
    courierRepaint();
  });
}

}  // namespace

void setPickFileHook(pickFileFn fn) { pickHook = std::move(fn); }

// Uses the hook when one is set, otherwise the real dialog.
std::string pickAnyFile() { return pickHook ? pickHook() : realPickAnyFile(); }

void secPost(pagePainter& p, placedKeys& placed) {
  panelCtx* ctx = p.ctx;
  std::optional<attachment> a = getAttach();
  p.heading(L("Post – Notizen & Dateien werfen"));
  p.info(L("Gib deinem Maskottchen eine Notiz oder Datei (bis 500 MB) mit und wirf es zu jemandem. Tipp: Datei "
           "einfach aufs Overlay ziehen. Dateien werden per HTTPS unter einer geheimen Adresse abgelegt und nach dem "
           "Abholen bzw. spätestens nach 24 Stunden gelöscht."),
         setDim);
  RECT box{p.x, p.y, p.x + p.w, p.y + sc(80)};
  editBox(p, box);
  std::string start = a ? a->note : "";
  // The edit control wants "\r\n" line breaks. at += 2 steps past the inserted pair, so the same
  // '\n' is not found again.
  for (size_t at = 0; (at = start.find('\n', at)) != std::string::npos; at += 2) start.replace(at, 1, "\r\n");
  editAtML(*ctx, "postnote", start, box, [](const std::string& text) {
    std::string note = text;
    // Turns the control's "\r\n" back into "\n", then keeps at most the first 300 code points.
    for (size_t at; (at = note.find("\r\n")) != std::string::npos;) note.replace(at, 2, "\n");
    attachNote(firstCodePoints(note, 300));
  });
  placed.insert("postnote");
  // The box was placed by hand rather than by p.row, so y advances by its sc(80) height plus a
  // gap.
  p.y += sc(92);
  auto [status, colour] = attachStatusText(a);
  p.info(status, colour);

  auto [pick, drop] = halves(p.row(L("Datei mitgeben"), L("Wird sofort hochgeladen, dann kann geworfen werden."), sc(330)));
  button(p, pick, "Datei wählen …", btnPrimary, [] {
    std::string path = pickAnyFile();
    if (path.empty()) return;
    attachFile(path);
    courierRepaint();
  });
  button(p, drop, "Anhang entfernen", btnNormal, [ctx] {
    clearAttach();
    auto it = ctx->editFields.find("postnote");
    // Also empties the note field, if it exists, so it does not keep showing the removed note.
    if (it != ctx->editFields.end() && it->second.hwnd) SetWindowTextW(it->second.hwnd, L"");
    courierRepaint();
  });

  // The recipient is only asked for when the attachment carries a note or a file.
  if (a && (!a->note.empty() || !a->name.empty())) {
    std::vector<teamMember> online = onlineOthers();
    // A choice appears only with two or more online. With exactly one, no choice is shown. With
    // none, a warning appears.
    if (online.size() > 1) {
      RECT r = p.row(L("Empfänger"), L("Mehrere sind online – an wen geht die Post?"), sc(330));
      std::vector<std::string> ids;
      labelMap names;
      for (const auto& m : online) {
        ids.push_back(m.id);
        names[m.id] = m.name;
      }
      choiceKeys(p, r, ids, names, a->target, [](const std::string& id) { setAttachTarget(id); });
    } else if (online.empty()) {
      p.info(L("Niemand online – Post kann gerade nicht verschickt werden"), colWarn);
    }
  }
  RECT fw = p.row(L("Feuerwerk mitgeben"),
                  L("Das Maskottchen nimmt eine Rakete mit, die beim Empfänger über den Bildschirm zündet."), sc(60));
  toggle(p, fw, a && a->firework, [](bool on) {
    auto now = getAttach();
    // toggleFirework flips the state, so it is called only when the switch differs from the
    // current attachment.
    if (on != (now && now->firework)) toggleFirework();
  });

  std::vector<inboxItem> inbox = inboxCopy();
  if (inbox.empty()) return;
  std::string title = L("Eingegangene Post (%d)");
  // The count replaces "%d" in the title template.
  title.replace(title.find("%d"), 2, std::to_string(inbox.size()));
  p.heading(title);
  for (const auto& e : inbox) inboxEntry(p, e);
}
