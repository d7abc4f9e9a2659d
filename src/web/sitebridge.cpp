#include "web/sitebridge.h"

void siteBridge() {}
void runBridgeEvents() {}
