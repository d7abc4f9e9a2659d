#include "bridge/toast.h"

#include <chrono>
#include <mutex>

#include "base/config.h"
#include "win/mailbox.h"
#include "bridge/state.h"

toastHooks& toastCalls() {
  static toastHooks hooks;
  return hooks;
}

void updToast(const std::string& text, uint32_t color) {
  using namespace std::chrono_literals;
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.toast(text, color, 10s);
  }
  sessionState.changed();
  // Windows belong to the GUI thread: the flash, the speech and the timer go there.
  onGUI([text, color] {
    const toastHooks& h = toastCalls();
    if (h.flash) h.flash(oneLine(text, 120), color);
    if (getCfg().petMode) {
      if (h.say) h.say(oneLine(text, 140));
      kickAnim();
    }
  });
}
