#include "pet/surprise.h"

void rollSurprise() {}
