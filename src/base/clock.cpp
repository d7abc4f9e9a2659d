/*
 * Serves the steady and wall clocks, each replaceable by a function a test installs; the atomic
 * flags let readers skip the lock entirely while no replacement is set.
 */
#include "base/clock.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
// Set while a test clock is in place; the system clocks are read without the lock otherwise,
// since the mascot asks several times a frame.
std::atomic<bool> steadySet{false}, wallSet{false};
std::mutex clockMu;
std::function<steadyTime()> steadyFn;
std::function<wallTime()> wallFn;
}  // namespace

steadyTime steadyNow() {
  // The function is copied under the lock and called outside it, so a test clock never runs
  // holding clockMu.
  if (steadySet.load(std::memory_order_acquire)) {
    std::function<steadyTime()> fn;
    {
      std::lock_guard lk(clockMu);
      fn = steadyFn;
    }
    if (fn) return fn();
  }
  return std::chrono::steady_clock::now();
}

wallTime wallNow() {
  if (wallSet.load(std::memory_order_acquire)) {
    std::function<wallTime()> fn;
    {
      std::lock_guard lk(clockMu);
      fn = wallFn;
    }
    if (fn) return fn();
  }
  return std::chrono::system_clock::now();
}

std::tm localTm(wallTime t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &tt);
#else
  localtime_r(&tt, &tm);
#endif
  return tm;
}

std::string localDay(wallTime t) {
  std::tm tm = localTm(t);
  char b[16];
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return b;
}

void setSteadyClock(std::function<steadyTime()> fn) {
  std::lock_guard lk(clockMu);
  // An empty function clears the flag, sending readers back to the system clock.
  steadySet.store(bool(fn), std::memory_order_release);
  steadyFn = std::move(fn);
}

void setWallClock(std::function<wallTime()> fn) {
  std::lock_guard lk(clockMu);
  wallSet.store(bool(fn), std::memory_order_release);
  wallFn = std::move(fn);
}
