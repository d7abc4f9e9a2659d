/*
 * Decides when the media card shows and supplies the output volume it displays. A low-level
 * keyboard hook turns media-key presses into msgMediaKey events. onMediaKey, on the GUI thread,
 * pushes the card's end time later, wakes the volume thread and, if set, keeps minimising the
 * Windows media flyout on a short timer. The volume thread calls Core Audio through raw
 * method-table slots, polling every 150 ms while the card is up and otherwise waiting on
 * volumeWake. mediaCard.untilNs, an atomic steady-clock nanosecond count, is the end time all
 * threads share.
 */
#include "media/mediaosd.h"

#include <objbase.h>

#include <thread>

#include "base/config.h"
#include "base/wake.h"
#include "media/music.h"
#include "media/mediawin.h"
#include "win/guard.h"
#include "win/mailbox.h"

mediaCardRecord mediaCard;

namespace {

using namespace std::chrono_literals;

// Marks the keys this program synthesises, so that its own hook does not handle them twice.
constexpr ULONG_PTR kOwnKeyTag = 0x4F52564B;  // "ORVK"

// showMediaCard sends this, so the volume loop wakes before its 2 s wait runs out.
wakeSignal volumeWake;
HHOOK mediaHook = nullptr;
HWND flyoutHwnd = nullptr;
// Set only when this code minimised the flyout, so a restore never touches a window it did not
// hide.
bool flyoutHidden = false;
// After a media key the flyout is hidden again three times, 120 ms apart: one timer for every key,
// which a held key's repeats only restart (GUI thread).
UINT_PTR flyoutTimer = 0;
int flyoutPostsLeft = 0;

// Each tick posts one hide. The third tick kills the timer, so a key at time 0 hides the flyout at
// about 120, 240 and 360 ms.
void CALLBACK flyoutTick(HWND, UINT, UINT_PTR, DWORD) {
  guard("flyout", false, [] {
    postEvent(msgHideFlyout);
    if (--flyoutPostsLeft > 0) return;
    KillTimer(nullptr, flyoutTimer);
    flyoutTimer = 0;
  });
}

// Core Audio's interfaces, called through their method tables (slot numbers as Windows
// publishes them), so no SDK header of the audio API is needed.
const GUID clsidMMDeviceEnumerator = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
const GUID iidIMMDeviceEnumerator = {0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
const GUID iidIAudioEndpointVolume = {0x5CDF2C82, 0x841E, 0x4546, {0x97, 0x22, 0x0C, 0xF7, 0x40, 0x78, 0x22, 0x9A}};

// The first pointer of a COM object is its method table. The object is passed as the first
// argument, and the argument types must match the method's real signature exactly.
template <class... A>
HRESULT comCall(void* obj, int slot, A... args) {
  using fn = HRESULT(STDMETHODCALLTYPE*)(void*, A...);
  void** vtbl = *reinterpret_cast<void***>(obj);
  return reinterpret_cast<fn>(vtbl[slot])(obj, args...);
}

void comRelease(void* obj) {
  // Slot 2 is Release. A null object is skipped.
  if (obj) comCall(obj, 2);
}

// IMMDeviceEnumerator::GetDefaultAudioEndpoint 4; IMMDevice::Activate 3;
// IAudioEndpointVolume::GetMasterVolumeLevelScalar 9, GetMute 15.
void* openEndpointVolume() {
  void* enumerator = nullptr;
  if (FAILED(CoCreateInstance(clsidMMDeviceEnumerator, nullptr, CLSCTX_ALL, iidIMMDeviceEnumerator, &enumerator)) ||
      !enumerator)
    return nullptr;
  void* device = nullptr;
  void* volume = nullptr;
  // The default render endpoint for the multimedia role.
  if (SUCCEEDED(comCall(enumerator, 4, 0 /* eRender */, 1 /* eMultimedia */, &device)) && device) {
    // A failed Activate leaves volume null, so the caller sees no device.
    if (FAILED(comCall(device, 3, &iidIAudioEndpointVolume, DWORD(CLSCTX_ALL), (void*)nullptr, &volume))) volume = nullptr;
  }
  // The device and enumerator are released once the volume interface is obtained; the caller owns
  // that interface.
  comRelease(device);
  comRelease(enumerator);
  return volume;
}

bool readVolume(void* ep, double& volume, bool& muted) {
  float v = 0;
  BOOL m = FALSE;
  bool any = false;
  // Only S_OK counts. On failure the output keeps whatever the caller passed in. Returns whether
  // either read succeeded.
  if (comCall(ep, 9, &v) == S_OK) {
    volume = v;
    any = true;
  }
  if (comCall(ep, 15, &m) == S_OK) {
    muted = m != 0;
    any = true;
  }
  return any;
}

// INT64_MIN, the initial value, is the far past.
steadyTime cardUntil() { return steadyTime(std::chrono::nanoseconds(mediaCard.untilNs.load())); }

int64_t nsOf(steadyTime t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

LRESULT CALLBACK mediaKeyHookProc(int code, WPARAM msg, LPARAM lp) {
  if (code >= 0) {
    auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
    // Whatever the key, the event is passed on to the next hook, so keys are never swallowed.
    if (int arg = mediaKeyEvent(msg, k->vkCode, k->dwExtraInfo)) postEvent(msgMediaKey, arg);
  }
  return CallNextHookEx(nullptr, code, msg, lp);
}

void realKeySender(int vk, bool up) {
  // The extended-key flag, plus the tag in the extra info that mediaKeyEvent checks.
  keybd_event(BYTE(vk), 0, KEYEVENTF_EXTENDEDKEY | (up ? KEYEVENTF_KEYUP : 0), kOwnKeyTag);
}

}  // namespace

void (*mediaKeySender)(int vk, bool up) = realKeySender;

int mediaKeyEvent(WPARAM msg, DWORD vk, ULONG_PTR extraInfo) {
  // Only key-downs count, and only virtual keys from volume mute to play/pause, which covers the
  // volume and media keys.
  if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN) return 0;
  if (vk < VK_VOLUME_MUTE || vk > VK_MEDIA_PLAY_PAUSE) return 0;
  // The key code is never 0, so 0 is free to mean "post nothing".
  return int(vk) | (extraInfo == kOwnKeyTag ? kOwnMediaKey : 0);
}

bool readEndpointVolume(double& volume, bool& muted) {
  // Opens a fresh endpoint on each call, unlike the loop, which keeps one open.
  void* ep = openEndpointVolume();
  if (!ep) return false;
  bool ok = readVolume(ep, volume, muted);
  comRelease(ep);
  return ok;
}

void volumeLoop() {
  goSafe("volume", [] {
    // The COM objects live on this one thread.
    HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    void* ep = nullptr;
    steadyTime opened{};
    // Released on every way out, a panic included.
    struct closer {
      void*& ep;
      HRESULT init;
      ~closer() {
        comRelease(ep);
        if (SUCCEEDED(init)) CoUninitialize();
      }
    } close{ep, init};
    for (;;) {
      // Waits 2 s, or less when woken.
      volumeWake.wait(2000ms);
      // With the overlay off, the endpoint is released and nothing is read.
      if (!cfgValue(&Config::mediaOverlay)) {
        comRelease(ep);
        ep = nullptr;
        continue;
      }
      // A burst of up to 20 reads, about 3 s at 150 ms apart. The first read always happens; later
      // ones only while the card's end lies ahead.
      for (int i = 0; i < 20 && (i == 0 || steadyNow() < cardUntil()); i++) {
        steadyTime now = steadyNow();
        // The endpoint is reopened every 30 s, so a change of the default device is followed.
        if (!ep || now - opened > 30s) {
          comRelease(ep);
          ep = openEndpointVolume();
          opened = now;
        }
        if (!ep) {
          // -1 makes the layout leave out the volume row.
          mediaCard.volume = -1;
          break;
        }
        // The current values go in, so a failed read keeps them unchanged.
        double v = mediaCard.volume;
        bool m = mediaCard.muted;
        readVolume(ep, v, m);
        mediaCard.volume = v;
        mediaCard.muted = m;
        if (msgHwnd) PostMessageW(msgHwnd, wmRefresh, 0, 0);
        std::this_thread::sleep_for(150ms);
      }
    }
  });
}

void syncMediaOverlay() {
  // Both settings are read in one config access.
  auto [on, hide] = withCfg([](const Config& c) { return std::pair(c.mediaOverlay, c.hideWinMediaOsd); });
  if (on && !mediaHook) {
    // Installed only once, on the calling GUI thread, whose message loop runs the hook.
    mediaHook = SetWindowsHookExW(WH_KEYBOARD_LL, mediaKeyHookProc, GetModuleHandleW(nullptr), 0);
    if (!mediaHook) logf("musik: Tasten-Hook nicht gesetzt: Fehler %lu", GetLastError());
  } else if (!on && mediaHook) {
    UnhookWindowsHookEx(mediaHook);
    mediaHook = nullptr;
  }
  // The flyout is hidden only when the overlay and the hiding option are both on; otherwise it is
  // restored.
  setWinOSDHidden(on && hide);
}

void onMediaKey(int arg) {
  // The low 16 bits hold the key; the flag sits above them.
  int vk = arg & 0xFFFF;
  mediaFast();
  // The card's own play button toggled already; only a key from elsewhere toggles here.
  if (vk == VK_MEDIA_PLAY_PAUSE && !(arg & kOwnMediaKey)) toggleMusicShown();
  showMediaCard(3500ms);
  if (mediaHwnd) InvalidateRect(mediaHwnd, nullptr, FALSE);
  // Each key resets the count to three. Only the first key creates the timer, so repeats share one
  // timer.
  if (cfgValue(&Config::hideWinMediaOsd)) {
    // Windows shows its flyout again for each key.
    flyoutPostsLeft = 3;
    if (!flyoutTimer) flyoutTimer = SetTimer(nullptr, 0, 120, flyoutTick);
  }
}

void showMediaCard(std::chrono::milliseconds d) {
  if (!cfgValue(&Config::mediaOverlay)) return;
  // The loop moves the end only later, never earlier. compare_exchange_weak reloads cur on
  // failure, so the loop stops as soon as the stored end is already later.
  int64_t until = nsOf(steadyNow() + d);
  int64_t cur = mediaCard.untilNs.load();
  while (until > cur && !mediaCard.untilNs.compare_exchange_weak(cur, until)) {
  }
  volumeWake.send();
  kickAnim();
}

// Unlike showMediaCard, this can shorten the end.
void setCardUntil(std::chrono::milliseconds d) { mediaCard.untilNs = nsOf(steadyNow() + d); }

std::chrono::nanoseconds cardLeft(steadyTime now) {
  int64_t until = mediaCard.untilNs.load();
  // Returning the minimum avoids subtracting from INT64_MIN, which would overflow.
  if (until == INT64_MIN) return std::chrono::nanoseconds::min();
  return std::chrono::nanoseconds(until - nsOf(now));
}

bool mediaCardVisible() {
  auto [on, always] = withCfg([](const Config& c) { return std::pair(c.mediaOverlay, c.mediaAlways); });
  if (!on) return false;
  bool playing;
  bool titled;
  {
    std::lock_guard<std::mutex> lock(musicMu);
    playing = music.playing;
    titled = !music.title.empty();
  }
  // The card shows while its end lies ahead, or with the "always" option while a titled track
  // plays.
  return cardLeft(steadyNow()).count() > 0 || (always && playing && titled);
}

void sendMediaKey(int vk) {
  // Press and release go through the replaceable sender.
  mediaKeySender(vk, false);
  mediaKeySender(vk, true);
  showMediaCard(3000ms);
}

void setWinOSDHidden(bool hide) {
  if (!hide) {
    // Restores only a window this code minimised.
    if (flyoutHidden && flyoutHwnd) ShowWindow(flyoutHwnd, SW_RESTORE);
    flyoutHidden = false;
    return;
  }
  // Looks for a top-level window of class NativeHWNDHost with a DirectUIHWND child. The first
  // match is remembered in flyoutHwnd and kept if a later search finds nothing.
  for (HWND h = FindWindowExW(nullptr, nullptr, L"NativeHWNDHost", nullptr); h;
       h = FindWindowExW(nullptr, h, L"NativeHWNDHost", nullptr)) {
    if (FindWindowExW(h, nullptr, L"DirectUIHWND", nullptr)) {
      flyoutHwnd = h;
      break;
    }
  }
  if (!flyoutHwnd) return;
  ShowWindow(flyoutHwnd, SW_MINIMIZE);
  flyoutHidden = true;
}
