#include "pet/petbubble.h"

#include "app/guard.h"

std::string speechText;
std::chrono::steady_clock::time_point speechUntil{};

void say(const std::string&, std::chrono::milliseconds) {}
void showSign(const std::string&, const std::string&, std::chrono::milliseconds) {}
bool bubbleShown = false;
bool signShown = false;
RECT signRect{};
bool signActive() { return false; }

LRESULT CALLBACK bubbleWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("bubbleWndProc", false, [&] { r = m == WM_ERASEBKGND ? 1 : DefWindowProcW(w, m, wp, lp); });
  return r;
}

void createBubble() {}

void updateBubble() {}
