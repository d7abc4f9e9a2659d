/*
 * Routes the message window's and overlay window's messages to the program's reactions on the GUI
 * thread. Timers, hotkeys, tray clicks and wmEvent codes posted from other threads all fan out
 * from msgDispatch. Each window procedure runs its dispatcher through guard with the result preset
 * to 0. onCue may be called from any thread: it queues a pet announcement for the GUI thread,
 * posts an event code for known cues and plays a sound.
 */
#include "app/msgwin.h"

#include <windows.h>

#include <mutex>
#include <vector>

#include "base/clock.h"
#include "base/config.h"
#include "win/guard.h"
#include "win/sound.h"
#include "win/tables.h"
#include "bridge/toast.h"
#include "app/tray.h"
#include "app/tickwire.h"
#include "game/adventure.h"
#include "play/play.h"
#include "game/secrets.h"
#include "mascot/feelings.h"
#include "mascot/fxwin.h"
#include "mascot/sitetimes.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "media/mediaosd.h"
#include "media/mediawin.h"
#include "overlay/grabkey.h"
#include "overlay/holdkey.h"
#include "overlay/menu.h"
#include "overlay/panelmouse.h"
#include "overlay/shield.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "pet/ball.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "pet/trashbin.h"
#include "settings/settings.h"
#include "team/courier.h"
#include "team/prank.h"
#include "team/teamcmd.h"
#include "team/teamthrow.h"
#include "team/teamwin.h"
#include "web/news.h"
#include "web/sitebridge.h"
#include "web/sitepoll.h"
#include "web/sitevisit.h"
#include "web/update.h"

namespace {

using namespace std::chrono_literals;

// Repaints the settings window, if one exists, without erasing its background; team and mobile
// state changes use it.
void repaintSettings() {
  if (settingsHwnd) InvalidateRect(settingsHwnd, nullptr, FALSE);
}

// Code 1 and the tail of code 2: walk when free, else hold up the sign.
void onDone() {
  if (mascotFree())
    startWalk(false);
  else
    importantWhileAway();
}
}  // namespace

// Runs one event code's reaction; arg carries a code-specific value such as a percentage, a key or
// a window handle, and unlisted codes do nothing.
void dispatchEvent(int code, LPARAM arg) {
  switch (code) {
    case msgDone: onDone(); break;
    case msgDoneLong:
      // The long variant adds confetti, then runs the same reaction as a plain done.
      confetti();
      onDone();
      break;
    case msgPrompt: nod(); break;
    case msgOops: startle(); break;
    case msgThanks: thanks(); break;
    case msgUsageReset:
      confetti();
      say("Wieder volle Power!", 4s);
      updToast("Dein 5-Stunden-Limit ist zurückgesetzt ♥", colOk);
      break;
    case msgUsageWarn:
      startle();
      say("Das Limit wird knapp!", 4s);
      // arg holds the percentage; for example, arg 80 gives a toast ending in "bei 80 %".
      updToast("5-Stunden-Limit bei " + std::to_string((long long)arg) + " %", colWarn);
      break;
    case msgNewsCheer:
      mascot.hopAt = steadyNow();
      // In pet mode the speech bubble is left out, but the hop and the hearts still show.
      if (!getCfg().petMode) say("Ich hab was Neues gelernt!", 4s);
      spawnHearts(3);
      break;
    case msgItemBought:
      mascot.hopAt = steadyNow();
      say("Juhu, was Neues zum Anziehen!", 3500ms);
      spawnHearts(5);
      break;
    case msgAchievement:
      setEmotion("sparkle", 3s);
      confetti();
      say("Ein neuer Erfolg!", 3500ms);
      playSoundOpt("achievement", false);
      break;
    case msgTeamSynced: repaintSettings(); break;
    case msgVisitQueued: startNextVisit(); break;
    case msgTeamChanged:
      onTeamChanged();
      refresh();
      break;
    case msgPlaneQueued: startNextPlane(); break;
    case msgFireworks: launchFireworks(); break;
    case msgPrank: startPrank(); break;
    case msgMediaKey: onMediaKey((int)arg); break;
    case msgHideFlyout: {
      // Both flags are read from one copy of the config.
      Config c = getCfg();
      // Hides the system media flyout only when both the media overlay and its hiding option are
      // on; this case never unhides it.
      if (c.mediaOverlay && c.hideWinMediaOsd) setWinOSDHidden(true);
      break;
    }
    case msgMediaCard: showMediaCard(4s); break;
    // arg is the window handle that was posted as an LPARAM.
    case msgSiteSeen: onSiteSeen((HWND)arg); break;
    case msgSiteComment: siteComment(siteLastSection()); break;
    case msgNewsToPet: {
      newsItem n;
      // News reaches the pet's queue only when an item is available and pet mode is on.
      if (getNews(n) && getCfg().petMode) petQueueNews(n.tag, n.lines);
      break;
    }
    case msgPetCmds: runPetCmds(); break;
    case msgBridgeEvents: runBridgeEvents(); break;
    case msgSiteLeft: onSiteLeft(); break;
    case msgSiteNotice: onSiteNotice(); break;
    case msgMobileState: repaintSettings(); break;
    case msgCelebrate: onCelebrate(); break;
    case msgGUIQueue: runGUIQueue(); break;
    case msgSecretKey: secretKey((int)arg); break;
    default: break;  // unknown codes are ignored
  }
}

namespace {

// In hold mode the main hotkey starts the hold sequence; otherwise it toggles the menu. Unlisted
// ids reach the menu only while it is open.
void onHotkey(int id) {
  switch (id) {
    case hotkeyMain:
      if (getCfg().keyMode == "hold")
        startMenuHold();
      else if (menuState.open)
        closeMenu();
      else
        openMenu();
      break;
    case hotkeyWave: emote("wave"); break;
    case hotkeyDance: emote("dance"); break;
    case hotkeyHeart: emote("heart"); break;
    case hotkeyAllow:
    case hotkeyDeny:
    case hotkeyToggle:
    // These four ids share one handler, which tells them apart by the id.
    case hotkeyMouse: onDirectKey(id); break;
    default:
      if (menuState.open) onMenuKey(id);
      break;
  }
}

LRESULT msgDispatch(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    // The session is ending, so the config is written out now.
    case WM_ENDSESSION: saveConfig(getCfg()); return 0;
    // Three timers share this message: animTimer and holdTimer are matched by id, and any other id
    // runs the heartbeat.
    case WM_TIMER:
      if (wp == animTimer)
        onAnimTick();
      else if (wp == holdTimer)
        onHoldTimer();
      else
        onTick();
      return 0;
    case WM_HOTKEY: onHotkey((int)wp); return 0;
    case wmRefresh: refresh(); return 0;
    case wmTray: {
      // The low word of lp is the mouse message on the icon, so a release of either button opens
      // the menu.
      UINT mouse = LOWORD(lp);
      if (mouse == WM_LBUTTONUP || mouse == WM_RBUTTONUP) showTrayMenu();
      return 0;
    }
    case wmCaptured: onCaptured((uint32_t)wp, (uint32_t)lp); return 0;
    case wmEvent: dispatchEvent((int)wp, lp); return 0;
    default: break;
  }
  // A registered message id cannot be a case label. The nonzero check skips the comparison while
  // the id is 0.
  if (taskbarCreatedMsg && m == taskbarCreatedMsg) {
    addTray();  // Explorer restarted: the icon again
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

// Paints the overlay, reports its background as erased (return 1) so it is never erased, and
// refuses activation on click.
LRESULT ovDispatch(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_PAINT: paint(w); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      if (onOverlaySetCursor(lp)) return 1;
      return DefWindowProcW(w, m, wp, lp);
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // The overlay takes mouse messages only while mouse mode, the open menu or one of the listed
    // drags or holds needs them; otherwise DefWindowProcW gets them.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
      // A press on the mascot keeps its moves and button-up when mouse mode ends meanwhile.
      if (panelState.mouseMode || menuState.open || mascot.dragArmed || mascot.activity == mascotActivity::grabbed ||
          panelState.dragging || cookieState.dragging || ballHeld() || visitState.mode == "held") {
        onOverlayMouse(m, lp);
        return 0;
      }
      return DefWindowProcW(w, m, wp, lp);
    case WM_CAPTURECHANGED: onOverlayCaptureLost(); return 0;
    case WM_DROPFILES: onDropFiles((HDROP)wp); return 0;
    default: return DefWindowProcW(w, m, wp, lp);
  }
}

}  // namespace

LRESULT CALLBACK msgWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  // r keeps 0 unless the dispatcher returns a value; guard gets the procedure's name.
  guard("msgWndProc", false, [&] { r = msgDispatch(w, m, wp, lp); });
  return r;
}

LRESULT CALLBACK ovWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("ovWndProc", false, [&] { r = ovDispatch(w, m, wp, lp); });
  return r;
}

// Maps the five known cues to event codes; any other cue yields 0, which onCue treats as no event.
int cueEvent(const std::string& cue) {
  if (cue == "done") return msgDone;
  if (cue == "done_long") return msgDoneLong;
  if (cue == "prompt") return msgPrompt;
  if (cue == "oops") return msgOops;
  if (cue == "thanks") return msgThanks;
  return 0;
}

// Both done cues play "done" and the three reaction cues are silent. Any other cue is used as its
// own sound name, so cue "x" plays "x".
std::string cueSound(const std::string& cue) {
  if (cue == "done" || cue == "done_long") return "done";
  if (cue == "prompt" || cue == "oops" || cue == "thanks") return "";
  return cue;
}

void onCue(const std::string& cue) {
  // The lambda captures its own copy of cue, because the announcement runs later on the GUI thread
  // while onCue may run elsewhere.
  onGUI([cue] { petAnnounce(cue); });
  if (int code = cueEvent(cue)) postEvent(code, 0);
  std::string sound = cueSound(cue);
  if (!sound.empty()) playSoundOpt(sound, false);
}
