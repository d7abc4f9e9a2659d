/*
 * Hands out the one process-wide trayEnv, built empty on its first use.
 */
#include "win/services.h"

trayEnv& trayServices() {
  static trayEnv env;
  return env;
}
