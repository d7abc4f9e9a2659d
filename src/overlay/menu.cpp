#include "overlay/menu.h"

// The menu itself comes with its own change; until then it never opens.
bool menuOpen = false;
std::string menuKey;
std::chrono::system_clock::time_point menuLastInput{};

void openMenu() {}
void closeMenu() {
  menuOpen = false;
  menuKey.clear();
}
void buildMenu(const std::vector<Session>&, const std::vector<std::shared_ptr<Pending>>&) {}
int renderMenu(const painter&, int, int y, int) { return y; }
