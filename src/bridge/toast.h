// The general toast: a notice in the panel's toast list that the settings window also flashes and
// the mascot says in pet mode. The flash and the speech belong to floors above; the program fills
// their hooks at start-up, and until then a toast only joins the list.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// A toast (10 s) that is also flashed in the settings window and spoken in pet mode. Any thread.
void updToast(const std::string& text, uint32_t color);

// What a toast does beyond the list, on the GUI thread; an empty entry does nothing.
struct toastHooks {
  std::function<void(const std::string& text, uint32_t color)> flash;  // the settings window, if open
  std::function<void(const std::string& text)> say;                    // the mascot, in pet mode
};
toastHooks& toastCalls();
