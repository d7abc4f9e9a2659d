// The phone link. Not built: no background work, and no card on the General page.
#pragma once

// The phone link's background work. Not built: returns at once.
void mobileLoop();

struct pagePainter;
// The phone-link card of the General settings page.
void secMobile(pagePainter& p);
