// The in-panel menu: its state as the panel and the tick read it.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct Session;
struct Pending;
struct painter;

extern bool menuOpen;
extern std::string menuKey;  // key of the page or row shown; "p<id>" on a request's page
extern std::chrono::system_clock::time_point menuLastInput;

void openMenu();
void closeMenu();
// Rebuilds the menu rows from one snapshot.
void buildMenu(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests);
// Draws (or measures) the menu from y; returns the new y.
int renderMenu(const painter& p, int x, int y, int w);
