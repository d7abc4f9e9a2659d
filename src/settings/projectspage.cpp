// The Projects page: the projects seen in Claude Code, newest first, each with a nickname, a colour,
// hiding and forgetting.
#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/mascot.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "settings/pages.h"

// Copies every project, sorts by lastSeen newest first and keeps the first 30; with 35 projects
// the five seen longest ago are left off the page but stay in the config.
std::vector<std::pair<std::string, ProjectCfg>> projectList(const Config& c) {
  std::vector<std::pair<std::string, ProjectCfg>> out(c.projects->begin(), c.projects->end());
  // The map is ordered by name, so equal times keep the name order.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.second.lastSeen > b.second.lastSeen; });
  if (out.size() > 30) out.resize(30);
  return out;
}

namespace {

// Runs fn on the named project's entry inside applyCfg, so each toggle or swatch change edits the
// config through one path.
void changeProject(const std::string& name, const std::function<void(ProjectCfg&)>& fn) {
  applyCfg([&](Config& k) { fn(k.projects.edit()[name]); });
}

// Draws one project card 102 units tall and moves p.y past it plus a 12 gap, so cards stack in the
// order of projectList.
void projectBlock(pagePainter& p, placedKeys& placed, const std::string& name, const ProjectCfg& pc) {
  HDC dc = p.hdc;
  panelCtx* ctx = p.ctx;
  int L0 = p.x, R = p.x + p.w, T = p.y, H = sc(102);
  // In index mode nothing is seen, so the card frame is skipped; the controls still run so their
  // labels reach the search index.
  if (!ctx->indexMode) roundRect(dc, L0, T, R, T + H, sc(16), setCard, setLine, sc(1));
  COLORREF colour = setText;
  // An empty colour never matches a table key, so a project without a colour keeps the plain text
  // colour.
  for (const auto& a : accentTable)
    if (!pc.color.empty() && pc.color == a.key) colour = a.color;

  int lt = T + sc(12), lb = T + sc(44);
  // Right to left: the 104-wide forget button 16 from the card edge, the 50-wide hide toggle 16
  // left of it, then its label right-aligned 8 left of the toggle.
  RECT forget{R - sc(16) - sc(104), lt, R - sc(16), lb};
  // The lambda holds name and ctx by value because the click comes after this paint's locals are
  // gone.
  button(p, forget, "Vergessen", btnNormal, [name, ctx] {
    applyCfg([&](Config& k) { k.projects.edit().erase(name); });
    // The alias fields of the remaining projects move: they are made again at their new places.
    destroyEdits(*ctx);
  });
  RECT hide{forget.left - sc(16) - sc(50), lt, forget.left - sc(16), lb};
  toggle(p, hide, pc.hidden, [name](bool on) { changeProject(name, [on](ProjectCfg& e) { e.hidden = on; }); });
  std::string hideLabel = L("Ausblenden");
  int labelW = textW(*ctx, dc, hideLabel, setFontText);
  int labelR = hide.left - sc(8);
  stext(dc, hideLabel, setFontText, setSoftText, labelR - labelW, lt, labelR, lb, tmRight);
  int nameL = L0 + sc(16);
  std::string shown = name;
  if (pc.cloud) {
    drawCloudIcon(dc, L0 + sc(16), T + sc(28));
    nameL += sc(24);
    // rfind at position 0 is a starts-with test: the cloud icon takes the place of a leading "☁ "
    // in the name, so the mark is not shown twice.
    if (shown.rfind("☁ ", 0) == 0) shown = shown.substr(std::string("☁ ").size());
  }
  // The name stops 12 left of the hide label so long names cannot run under it.
  stext(dc, shown, setFontTitle, readable(colour), nameL, lt, labelR - labelW - sc(12), lb, tmMidLine);

  RECT edit{L0 + sc(16), T + sc(54), L0 + sc(16) + sc(230), T + sc(88)};
  editBox(p, edit);
  // The key ties the edit field to this project; a rename of the project gives a new key and so a
  // new field.
  std::string key = "alias:" + name;
  editAtOpt(*ctx, key, pc.alias, 30, false, false,
            [name](const std::string& text) {
              updateCfg([&](Config* k) { k->projects.edit()[name].alias = text; });
              refresh();
            },
            edit);
  editCue(*ctx, key, L("Spitzname"));
  placed.insert(key);
  // The first swatch has the empty key, which clears the colour and matches the plain-text default
  // above.
  std::vector<accentRow> entries = {{"", "Keine", 0}};
  entries.insert(entries.end(), accentTable.begin(), accentTable.end());
  swatches(p, RECT{edit.right + sc(16), edit.top, R - sc(16), edit.bottom}, entries,
           [name](const std::string& k) { changeProject(name, [k](ProjectCfg& e) { e.color = k; }); }, pc.color);
  p.y += H + sc(12);
}

}  // namespace

void secProjects(pagePainter& p, placedKeys& placed, const Config& c) {
  auto list = projectList(c);
  if (list.empty()) {
    p.callout("📁", L("Sobald du Claude Code in einem Projekt benutzt, taucht es hier auf – lokal und in der Cloud."),
              setMuted);
    return;
  }
  p.callout("💡", L("Gib Projekten einen Spitznamen und eine Farbe oder blende sie im Overlay aus."), colAccent);
  for (const auto& [name, pc] : list) projectBlock(p, placed, name, pc);
}
