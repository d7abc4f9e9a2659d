// The pet may include the mascot below it.
#pragma once
#include "mascot/planted.h"
