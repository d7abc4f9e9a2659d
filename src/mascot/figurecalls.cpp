/*
 * Keeps one shared figureHooks, built on first call with no-op hooks.
 */
#include "mascot/figurecalls.h"

figureHooks& figureCalls() {
  static figureHooks hooks;
  return hooks;
}
