// The phone link.
#pragma once

// The task "mobile". Never returns.
void mobileLoop();

struct sp;
// The phone-link card of the General settings page.
void secMobile(sp& p);
