#include "win/mailbox.h"

#include <mutex>
#include <vector>

#include "win/guard.h"

HWND msgHwnd = nullptr;
HWND overlayHwnd = nullptr;
HWND settingsHwnd = nullptr;
UINT taskbarCreatedMsg = 0;
animTimerRecord animTimerState;

namespace {
std::mutex guiMu;
std::vector<std::function<void()>> guiQueue;

void repaintSettings() {
  if (settingsHwnd) InvalidateRect(settingsHwnd, nullptr, FALSE);
}
}  // namespace

void postEvent(int code, LPARAM arg) {
  if (msgHwnd) PostMessageW(msgHwnd, wmEvent, (WPARAM)code, arg);
}

void onGUI(std::function<void()> fn) {
  {
    std::lock_guard lk(guiMu);
    guiQueue.push_back(std::move(fn));
  }
  postEvent(msgGUIQueue, 0);
}

void runGUIQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lk(guiMu);
    batch.swap(guiQueue);
  }
  // Each closure under its own guard: one that throws is logged and the rest of the batch
  // still runs, so no queued work is silently lost.
  for (auto& fn : batch)
    if (fn) guard("onGUI", false, fn);
  repaintSettings();
}

void kickAnim() {
  if (animTimerState.on && animTimerState.interval == 33) return;
  if (msgHwnd) SetTimer(msgHwnd, animTimer, 33, nullptr);
  animTimerState.on = true;
  animTimerState.interval = 33;
}

