// Site notices of the maker's website. Not built: no notice arrives.
#pragma once

// The poll for site notices. Not built: returns at once.
void sitePollLoop();
// Shows the waiting site notice, if any.
void onSiteNotice();
