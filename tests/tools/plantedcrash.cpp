// A test executable that dies in its second test: the fixture of the check of how a crash shows
// (wrapper_test.sh); no part of the suite.
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Read through a volatile: the compiler cannot see the null and turn the write into a trap.
int* volatile target = nullptr;

__attribute__((noinline)) void plantedFault() { *target = 42; }

}  // namespace

TEST(PlantedCrash, PrintsFirst) { std::printf("printed before the fault\n"); }

TEST(PlantedCrash, Faults) { plantedFault(); }
