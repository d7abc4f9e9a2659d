// Site notices of the maker's website.
#pragma once

// The task "sitepoll". Never returns.
void sitePollLoop();
// Shows the waiting site notice, if any.
void onSiteNotice();
