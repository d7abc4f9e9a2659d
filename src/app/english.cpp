// The English table: every area's rows, gathered here at the top so the i18n core below needs
// none of the areas.
#include "base/i18n.h"

#include <utility>

namespace {

using row = std::pair<const char*, const char*>;

// Each area keeps its own rows in src/<area>/english.inc; a later area wins on a shared German text.
// A compiler cache in direct mode does not notice an area's first english.inc appearing: change a
// line of this file along with it, so the table is rebuilt.
const row rows_app[] = {
#if __has_include("app/english.inc")
#include "app/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_bridge[] = {
#if __has_include("bridge/english.inc")
#include "bridge/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_overlay[] = {
#if __has_include("overlay/english.inc")
#include "overlay/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_itemart[] = {
#if __has_include("itemart/english.inc")
#include "itemart/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_mascot[] = {
#if __has_include("mascot/english.inc")
#include "mascot/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_game[] = {
#if __has_include("game/english.inc")
#include "game/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_pet[] = {
#if __has_include("pet/english.inc")
#include "pet/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_settings[] = {
#if __has_include("settings/english.inc")
#include "settings/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_hub[] = {
#if __has_include("hub/english.inc")
#include "hub/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_web[] = {
#if __has_include("web/english.inc")
#include "web/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_team[] = {
#if __has_include("team/english.inc")
#include "team/english.inc"
#endif
    {nullptr, nullptr}};
const row rows_media[] = {
#if __has_include("media/english.inc")
#include "media/english.inc"
#endif
    {nullptr, nullptr}};

const row* const allRows[] = {rows_app,  rows_bridge,   rows_overlay, rows_itemart, rows_mascot, rows_game,
                              rows_pet,  rows_settings, rows_hub,     rows_web,     rows_team,   rows_media};

trMap buildTable() {
  trMap m;
  for (const row* t : allRows) mergeEnglish(m, t);
  return m;
}

}  // namespace

const trMap trEnglish = buildTable();
