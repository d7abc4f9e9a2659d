// How every built-in drawing table is put together: a base list and a list of later additions.
#pragma once
#include <utility>

namespace itemart {

// The one rule for all of them: entries go in list order, base first, and an entry replaces an
// earlier one of the same key, so a redrawn addition is the drawing shown. (The lists share no key
// today; the table tests hold them to their sizes.) entry(e) gives the key and the value of e.
template <class Table, class Base, class More, class Entry>
Table joinTables(const Base& base, const More& more, Entry entry) {
  Table t;
  auto add = [&](const auto& list) {
    for (const auto& e : list) {
      auto [key, value] = entry(e);
      t.insert_or_assign(key, std::move(value));
    }
  };
  add(base);
  add(more);
  return t;
}

}  // namespace itemart
