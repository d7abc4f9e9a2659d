/*
 * Builds the menu's view page from a snapshot of the configuration and carries out what its rows
 * trigger. Each operation changes the configuration through applyCfg and then brings dependent
 * state in line: toasts, fonts, window capture affinity and background polls. The row labels are
 * computed once, when viewMenuItems runs, so a page shows the settings as they were at that
 * moment. captureExcluded remembers, per window, the affinity last applied.
 */
#include "overlay/viewpage.h"

#include <windows.h>

#include <map>

#include "base/clock.h"
#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "overlay/mirrors.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "bridge/cloud.h"
#include "bridge/discover.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "bridge/usage.h"
#include "mascot/fxwin.h"
#include "mascot/walker.h"
#include "media/mediawin.h"
#include "overlay/menu.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "pet/interact.h"
#include "kit/widgets.h"
#include "team/team.h"
#include "team/teamwin.h"
#include "web/update.h"

namespace {

mItem row(const char* id, const std::string& text, std::function<void()> enter, const std::string& sub = "") {
  return named(id, selRow(text, 0, std::move(enter), sub));
}

// Window to the exclusion last applied to it, so applyCaptureAffinity only calls the system for
// windows whose setting differs or that it has not seen yet.
std::map<HWND, bool> captureExcluded;

const char* onOff(bool on) { return on ? L("an") : L("aus"); }


}  // namespace

// Only width and font size are compared, so a configuration with a preset's width and font size
// but another mascotScale still counts as that preset.
int sizeIndex(const Config& c) {
  for (size_t i = 0; i < sizePresets.size(); i++)
    if (sizePresets[i].width == c.width && sizePresets[i].fontSize == c.fontSize) return (int)i;
  return -1;
}

std::vector<mItem> viewMenuItems() {
  Config c = getCfg();
  std::vector<mItem> rows;
  rows.push_back(pageHeader(L("Darstellung")));
  rows.push_back(row("collapsed", std::string(L("Eingeklappt: ")) + onOff(c.collapsed), [] { toggleCollapsed(); },
                     L("nur Kopfzeile – auch per Klick auf ▾ oben rechts")));
  static const char* const sizeLabels[] = {"Klein", "Mittel", "Groß"};
  int si = sizeIndex(c);
  // Only indices 0 to 2 have a label; -1 or any later preset shows "Eigene".
  const char* label = si >= 0 && si < 3 ? sizeLabels[si] : "Eigene";
  mItem size = row("size", std::string(L("Größe: ")) + L(label) + "  ‹ ›", [] { cycleSize(1); });
  // Left and right step the size down and up; Enter steps up.
  size.left = [] { cycleSize(-1); };
  size.right = [] { cycleSize(1); };
  rows.push_back(std::move(size));
  rows.push_back(row("sessions", std::string(L("Sessions anzeigen: ")) + onOff(!c.hideSessions),
                     [] { applyCfg([](Config& k) { k.hideSessions = !k.hideSessions; }); }));
  rows.push_back(row("usage", std::string(L("Nutzungslimits: ")) + onOff(c.showUsage),
                     [] { applyCfg([](Config& k) { k.showUsage = !k.showUsage; }); }));
  rows.push_back(row("teambar", std::string(L("Teamleiste: ")) + onOff(c.teamShowBar),
                     [] { applyCfg([](Config& k) { k.teamShowBar = !k.teamShowBar; }); }));
  // Switching it back on always gives "left", whatever position was set before.
  rows.push_back(row("mascot", std::string(L("Maskottchen im Overlay: ")) + onOff(c.mascotPos != "off"), [] {
    applyCfg([](Config& k) { k.mascotPos = k.mascotPos == "off" ? "left" : "off"; });
  }));
  rows.push_back(row("capture", std::string(L("Bei Screenshots ausblenden: ")) + onOff(!c.showInCapture),
                     [] { toggleCaptureMode(); }, L("auch bei Aufnahmen und Streams")));
  return rows;
}

void toggleCollapsed() {
  applyCfg([](Config& k) { k.collapsed = !k.collapsed; });
  // The header lights the collapse button for 0.4 s after this stamp.
  viewState.collapseToggledAt = steadyNow();
  updToast(getCfg().collapsed ? L("Eingeklappt – nur noch die Kopfzeile.") : L("Ausgeklappt."), colDim);
  playSoundOpt("poke", false);
  mascot.hopAt = steadyNow();
  kickAnim();
  refresh();
}

void cycleSize(int step) {
  Config c = getCfg();
  int i = sizeIndex(c);
  int n = (int)sizePresets.size();
  // The index wraps both ways: with three presets, i = 0 and step -1 give ((-1 % 3) + 3) % 3 = 2.
  // A custom size (i = -1) jumps to preset 1 whatever the step.
  int next = i < 0 ? 1 : ((i + step) % n + n) % n;
  const sizePreset& s = sizePresets[next];
  applyCfg([&s](Config& k) {
    k.width = s.width;
    k.fontSize = s.fontSize;
    k.mascotScale = s.mascotScale;
  });
  // The fonts depend on fontSize, so they are rebuilt after the change.
  makeFonts();
}

void toggleCaptureMode() {
  applyCfg([](Config& k) { k.showInCapture = !k.showInCapture; });
  applyCaptureAffinity();
  if (getCfg().showInCapture)
    updToast(L("Screenshot-Modus aus: Das Overlay ist auf Screenshots und in Aufnahmen zu sehen."), colWarn);
  else
    updToast(L("Screenshot-Modus an: Das Overlay wird auf Screenshots und in Aufnahmen ausgeblendet."), colOk);
  refresh();
}

void setClaudeOff(bool off) {
  applyCfg([off](Config& k) { k.claudeOff = off; });
  // Off drops local and cloud sessions; on starts discovery, cloud and usage polling again. Team
  // sync runs in both cases.
  if (off) {
    sessionState.clearLocalSessions();
    removeCloud(sessionState);
    updToast(L("Claude-Funktionen aus – jetzt nur noch Desktop-Haustier."), 0xAA96FF);
  } else {
    updToast(L("Claude-Funktionen wieder an."), colOk);
    goSafe("discover", [] { discoverRunning(); });
    goSafe("cloud", [] { pollCloudOnce(); });
    goSafe("usage", [] { pollUsage(); });
  }
  goSafe("team", [] { teamSync(); });
  refresh();
}

void applyCaptureAffinity() {
  // True means the windows are to be hidden from screenshots and recordings.
  bool excluded = !getCfg().showInCapture;
  std::vector<HWND> wins = {overlayHwnd, walkerWnd, visitState.wnd, fxState.wnd, mediaHwnd};
  for (const auto& m : mirrors) wins.push_back(m.hwnd);
  for (HWND w : wins) {
    if (!w) continue;
    auto it = captureExcluded.find(w);
    if (it != captureExcluded.end() && it->second == excluded) continue;
    // 0x11 is WDA_EXCLUDEFROMCAPTURE and 0 is WDA_NONE.
    SetWindowDisplayAffinity(w, excluded ? 0x11 : 0);  // refused on older systems: they keep showing it
    // The value is recorded even when the call is refused, so that window is not tried again until
    // the setting flips.
    captureExcluded[w] = excluded;
  }
}
