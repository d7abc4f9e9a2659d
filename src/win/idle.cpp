/*
 * Reports the time since the last user input, or the value of a test function when one is set; the
 * function is read and called under idleMu.
 */
#include "win/idle.h"

#include <windows.h>

#include <cstdint>
#include <mutex>

namespace {
std::mutex idleMu;
std::function<std::chrono::milliseconds()> idleSeam;  // under idleMu
}  // namespace

void setIdleForTests(std::function<std::chrono::milliseconds()> fn) {
  std::lock_guard lk(idleMu);
  idleSeam = std::move(fn);
}

std::chrono::milliseconds idleFor() {
  {
    std::lock_guard lk(idleMu);
    if (idleSeam) return idleSeam();
  }
  LASTINPUTINFO li{};
  li.cbSize = sizeof(li);
  if (!GetLastInputInfo(&li)) return std::chrono::milliseconds(0);
  // The unsigned 32-bit subtraction gives the right difference even after GetTickCount wraps past
  // the stored dwTime.
  return std::chrono::milliseconds(uint32_t(GetTickCount() - li.dwTime));  // wraps with the tick count
}
