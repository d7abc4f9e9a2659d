// The menu's registry of provided rows and pages, and the sub-page header they share.
#include "kit/menu.h"

#include "base/i18n.h"
#include "win/tables.h"

// A function-local static, built on first call and shared by every caller. Whatever is registered
// at start-up is what providedRows and providedPage read later.
menuRegistry& menuProviders() {
  static menuRegistry r;
  return r;
}

std::vector<mItem> providedRows(menuRows group) {
  const auto& rows = menuProviders().rows;
  auto it = rows.find(group);
  if (it == rows.end() || !it->second) return {};
  std::vector<mItem> out = it->second();
  for (size_t i = 0; i < out.size(); i++)
    out[i].id = std::to_string(int(group)) + ":" + (out[i].id.empty() ? "#" + std::to_string(i) : out[i].id);
  return out;
}

bool providedPage(const std::string& page, std::vector<mItem>& rows) {
  const auto& pages = menuProviders().pages;
  auto it = pages.find(page);
  if (it == pages.end() || !it->second) return false;
  // Replaces the caller's rows wholesale; on false they are left untouched.
  rows = it->second();
  return true;
}

mItem pageHeader(const std::string& title) {
  mItem h;
  h.kind = rowHeader;
  h.text = title;
  h.sub = L("← zurück");
  h.color = colAccent;
  return h;
}
