// The phone link.
#pragma once

// The task "mobile". Never returns.
void mobileLoop();

struct pagePainter;
// The phone-link card of the General settings page.
void secMobile(pagePainter& p);
