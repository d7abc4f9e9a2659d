// Hands the in-panel menu's registry (kit/menu.h) the rows and pages of their providers: the news
// and shop signs, the team, the adventures, the pet, the hub, the feedback row. The root calls it
// once at start-up; tests that build the menu or a page with others' rows call it in their set-up.
#pragma once

void wireMenuRows();
