/*
 * Feeds synthetic mouse and keyboard events to SendInput one at a time, spacing the steps with
 * pause, which just waits out a time through waitFor.
 */
#include "support/input.h"

#include <algorithm>
#include <vector>

#include "support/support.h"

namespace testsupport {

void pause(std::chrono::milliseconds d) {
  auto until = std::chrono::steady_clock::now() + d;
  // The extra five seconds only bounds waitFor; the predicate ends the wait at d.
  waitFor([&] { return std::chrono::steady_clock::now() >= until; }, d + std::chrono::seconds(5));
}

void mouseAt(POINT p, DWORD buttons, DWORD time) {
  int sw = GetSystemMetrics(SM_CXVIRTUALSCREEN), sh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  int sx = GetSystemMetrics(SM_XVIRTUALSCREEN), sy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Absolute coordinates span 0 to 65535 across the virtual desktop. With width 1920 at origin 0,
  // x 960 maps to 960*65535/1919 = 32784. 64-bit math keeps the product from overflowing, and
  // max(1, ...) avoids dividing by zero.
  in.mi.dx = LONG((int64_t(p.x - sx) * 65535) / std::max(1, sw - 1));
  in.mi.dy = LONG((int64_t(p.y - sy) * 65535) / std::max(1, sh - 1));
  in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | MOUSEEVENTF_MOVE | buttons;
  in.mi.time = time;
  SendInput(1, &in, sizeof(INPUT));
}

void clickAt(POINT p) {
  using namespace std::chrono_literals;
  mouseAt(p);
  pause(150ms);  // hover first, as a hand does
  mouseAt(p, MOUSEEVENTF_LEFTDOWN);
  pause(50ms);
  mouseAt(p, MOUSEEVENTF_LEFTUP);
}

void pressKeys(std::initializer_list<WORD> vks) {
  using namespace std::chrono_literals;
  std::vector<INPUT> in;
  for (WORD vk : vks) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    in.push_back(i);
  }
  // For {VK_CONTROL, 'C'} this sends Ctrl down, C down, C up, Ctrl up, 30 ms apart.
  for (auto it = std::rbegin(vks); it != std::rend(vks); ++it) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *it;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  for (auto& i : in) {
    SendInput(1, &i, sizeof(INPUT));
    pause(30ms);
  }
}

}  // namespace testsupport
