// The phone link.
#pragma once

// The task "mobile". Never returns.
void mobileLoop();
