// When the media card shows, the output volume it shows, the media keys and the Windows media
// flyout. Active only while the card is switched on (mediaOverlay).
#pragma once
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "base/clock.h"

// What the card shows and how long: written by the volume task, the media keys and the card's mouse,
// read by the GUI thread.
struct mediaCardRecord {
  // The card stays until then (steady ns; pushed later by showMediaCard, set by the card's mouse).
  std::atomic<int64_t> untilNs{INT64_MIN};
  // Master volume 0..1 of the default output device, −1 while unknown or without a device.
  std::atomic<double> volume{-1};
  std::atomic<bool> muted{false};
};
extern mediaCardRecord mediaCard;

// The background task "volume": Core Audio on a COM thread of its own; never returns.
void volumeLoop();
// Tests: one read of the default device's volume as the task does it; false without a device.
bool readEndpointVolume(double& volume, bool& muted);
// Installs or removes the media-key hook and hides or restores the flyout to match the settings.
// GUI thread.
void syncMediaOverlay();
// The GUI thread's reaction to msgMediaKey. arg: the virtual key, with kOwnMediaKey set for the
// key this program synthesised (it shows the card but does not toggle the shown state again).
void onMediaKey(int arg);
inline constexpr int kOwnMediaKey = 0x10000;
// Keeps the card visible at least d from now. GUI thread.
void showMediaCard(std::chrono::milliseconds d);
// Sets the card's end to d from now, shorter or not (the card's own mouse handling).
void setCardUntil(std::chrono::milliseconds d);
// Time left until the card's end at now (negative when past).
std::chrono::nanoseconds cardLeft(steadyTime now);
// Whether the card should show now.
bool mediaCardVisible();
// Synthesises one press and release of a media key and shows the card for 3 s.
void sendMediaKey(int vk);
// Tests: what sendMediaKey presses; the real one calls keybd_event.
extern void (*mediaKeySender)(int vk, bool up);
// Minimises (true) or restores (false) the Windows media flyout.
void setWinOSDHidden(bool hidden);
// The pure rule of the hook: the event argument a key-down of vk posts, or 0 when it posts nothing.
int mediaKeyEvent(WPARAM msg, DWORD vk, ULONG_PTR extraInfo);
