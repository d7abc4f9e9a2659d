// The running version of the update test's program: a release, so that it updates itself.
#define ORVISK_VERSION "v0.9.1"
#include "base/version.cpp"
