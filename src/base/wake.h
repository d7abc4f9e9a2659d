// A wake-up signal between threads: a queue of capacity one; a send never blocks, a second send is
// dropped.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

struct wakeSignal {
  void send();
  // Waits until a send arrives or d passes; true when woken (and the signal is taken).
  bool wait(std::chrono::milliseconds d);
  bool take();  // takes a waiting send without blocking

 private:
  std::mutex mu;
  std::condition_variable cv;
  bool full = false;
};
