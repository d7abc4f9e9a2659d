#include "hub/hub.h"

void openHub(const std::string&) {}
std::string myTitleText(const Config&) { return ""; }
std::vector<mItem> hubMenuItems() { return {}; }
void worldMsg(const std::string&, COLORREF) {}
