/*
 * Hands out the one shared hook table, built on its first use.
 */
#include "mascot/petcalls.h"

petHooks& petCalls() {
  static petHooks hooks;
  return hooks;
}
