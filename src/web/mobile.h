// The phone link.
#pragma once

// The phone link's background work. Not built: returns at once.
void mobileLoop();

struct pagePainter;
// The phone-link card of the General settings page.
void secMobile(pagePainter& p);
