/*
 * Keeps the single gestureHooks instance, made on the first call to gestureCalls.
 */
#include "pet/gesturecalls.h"

gestureHooks& gestureCalls() {
  static gestureHooks hooks;
  return hooks;
}
