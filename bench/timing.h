// The mean wall time of one call over n calls, in Unit (milliseconds unless told).
#pragma once
#include <chrono>
#include <ratio>

template <class Unit = std::milli, class F>
double perCall(int n, F f) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) f();
  return std::chrono::duration<double, Unit>(std::chrono::steady_clock::now() - t0).count() / n;
}
