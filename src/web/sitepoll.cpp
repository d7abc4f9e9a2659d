#include "web/sitepoll.h"

void sitePollLoop() {}
void onSiteNotice() {}
