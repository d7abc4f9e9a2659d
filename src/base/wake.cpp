/*
 * Passes one wake-up between threads through a flag guarded by a mutex. send sets the flag and
 * notifies, and wait or take clears it.
 */
#include "base/wake.h"

void wakeSignal::send() {
  {
    std::lock_guard lk(mu);
    full = true;
  }
  // Notifies after the lock is released.
  cv.notify_one();
}

bool wakeSignal::wait(std::chrono::milliseconds d) {
  std::unique_lock lk(mu);
  if (!cv.wait_for(lk, d, [&] { return full; })) return false;
  full = false;
  return true;
}

bool wakeSignal::take() {
  std::lock_guard lk(mu);
  bool was = full;
  full = false;
  return was;
}
