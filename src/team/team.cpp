/*
 * Defines teamMu, the lock of the team state and queues.
 */
#include "team/team.h"

#include "base/config.h"
#include "win/http.h"

std::mutex teamMu;
