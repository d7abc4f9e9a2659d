// Two subsystems that once shared a floor: the overlay may take the mascot but not the hub.
#pragma once
#include "mascot/pose.h"
#include "hub/hub.h"
