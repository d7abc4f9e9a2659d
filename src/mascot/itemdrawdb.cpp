/*
 * Connects catalogue items to the mascot's drawing. applyDBFur stores a fur or species item on a
 * mascotLook, and patternPixel later asks dbPatternPixel for each fur cell of it. The draw
 * functions render an item's back or front layer, body effects, trail, emote or frame into pixel
 * lists, and paintPx fills those lists on the device context. Each render takes its arguments from
 * dbEnv: the species' body rows, the animation time, the burst age from dbBurst and the walker
 * flags. drawMyEffectsBehind stores those flags in file-level state, so it must run before
 * drawMyEffectsFront and before any other item of the same drawing. dbItemReach samples an item
 * once over many times, burst ages and walker states, and caches the result per item pointer under
 * a mutex.
 */
#include "mascot/itemdrawdb.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

#include "base/clock.h"
#include "base/config.h"
#include "itemart/bodies.h"
#include "itemart/effects.h"
#include "itemart/fx.h"
#include "itemart/render.h"
#include "kit/paint.h"
#include "mascot/breeds.h"
#include "mascot/mascot.h"
#include "mascot/state.h"
#include "play/itemsdb.h"
#include "win/win32.h"

// ---------------------------------------------------------------- catalogue furs

void applyDBFur(mascotLook& look, const itemart::Item* item) {
  itemart::bodyColors b = itemart::FurColors(item);
  // The item's palette fills the fur slots in order: body, shade, high, cheek, eye. The pattern
  // name "db" is what lets dbPatternPixel answer for this look.
  look.colours = fur{rgbOfRef(b.fur), rgbOfRef(b.shade), rgbOfRef(b.light), rgbOfRef(b.pink), rgbOfRef(b.ink), "db", 0};
  // The look then shows only the item's colours, because drawMascot paints the user's pixel body
  // over the figure whenever one is set.
  look.body.reset();
  look.rainbow = false;
  // Only the pointer is stored, so dbPatternPixel reads the item itself each time a cell is drawn.
  look.dbFur = item;
}

std::pair<COLORREF, bool> dbPatternPixel(const mascotLook& look, int x, int y) {
  // Both checks are needed. A look whose pattern was changed later may still hold dbFur, and a
  // "db" pattern without an item has nothing to sample.
  if (!look.dbFur || look.colours.pattern != "db") return {0, false};
  // Sampled at dbT(), the same time the item layers of this drawing use, so an animated pattern
  // moves in step with them.
  return {rgbOfRef(itemart::FurPixel(*look.dbFur, x, y, dbT())), true};
}

// ---------------------------------------------------------------- drawn on the mascot

namespace {
// The walker flags of the last dressed mascot: every item of one drawing sees the same.
bool fxWalking = false, fxLeft = false;

// The renderers' arguments; the species' kept rows, not a copy per item and frame.
struct dbEnv {
  itemart::Env env;
  // The default flags are the ones left by the last drawMyEffectsBehind, so callers inside one
  // drawing need not pass them. itemTrailParticles passes its own.
  dbEnv(const mascotLook& look, double t, bool walking = fxWalking, bool left = fxLeft) {
    // Body points at the rows that speciesRowsOf keeps, not at a copy. The env is built and used
    // within a single render call.
    env.Body = &speciesRowsOf(look.species);
    env.T = t;
    env.Moving = walking;
    env.Left = left;
    env.Burst = dbBurst();
  }
};

// Guards against null so a slot's worn item can be passed straight in. HasFX decides whether a
// BodyFX render is needed.
bool hasBodyFX(const itemart::Item* it) { return it && it->HasFX(); }
}  // namespace

// Each pixel's X and Y are body cells: cell (X, Y) fills the u-sided square at b + (X*u, Y*u).
void paintPx(HDC dc, POINT b, int u, const std::vector<itemart::P>& px) {
  // Neighbours in list order on one row in one colour go as one fill: the same pixels, fewer calls.
  for (size_t i = 0; i < px.size();) {
    // Example: pixels (2,5,red), (3,5,red), (4,5,blue) give j = 2 for i = 0, so one fill 2u wide
    // starts at b.x + 2u. The blue pixel then gets its own fill. Runs join only when they are
    // neighbours in list order.
    size_t j = i + 1;
    while (j < px.size() && px[j].Y == px[i].Y && px[j].X == px[j - 1].X + 1 && px[j].C == px[i].C) j++;
    int x = b.x + int(px[i].X) * u, y = b.y + int(px[i].Y) * u;
    fillRect(dc, RECT{x, y, x + int(j - i) * u, y + u}, rgbOfRef(px[i].C));
    i = j;
  }
}

// Example: a hop at 10 s and happyUntil at 14 s give happyEnd = 12.5 s. At now = 13 s the base
// becomes 12.5 s and the result is 0.5.
double dbBurst() {
  using clock = std::chrono::steady_clock;
  clock::time_point base = mascot.hopAt;
  clock::time_point now = steadyNow();
  clock::time_point happyEnd = mascot.happyUntil - std::chrono::milliseconds(1500);
  // A happy end replaces the hop only if it comes after the hop and is not in the future.
  if (happyEnd > mascot.hopAt && happyEnd <= now) base = happyEnd;
  // A default time point means no hop was recorded and no later happy end replaced it; 99 s reads
  // as long ago.
  if (base == clock::time_point{}) return 99;
  // The 0.001 floor keeps a burst at this very instant above zero.
  return std::max(0.001, std::chrono::duration<double>(now - base).count());
}

void drawDBBack(HDC dc, const mascotLook& look, const itemart::Item* it, POINT b, int u, double t) {
  // Render yields both lists but this paints only back, and drawDBFront paints only front, so
  // drawing a whole item takes two render calls.
  if (it) paintPx(dc, b, u, itemart::Render(it, dbEnv(look, t).env).back);
}

void drawDBFront(HDC dc, const mascotLook& look, const itemart::Item* it, POINT b, int u, double t) {
  if (it) paintPx(dc, b, u, itemart::Render(it, dbEnv(look, t).env).front);
}

bool drawDBSlotKey(HDC dc, const mascotLook& look, POINT b, int u, const std::string& slot, const std::string& key) {
  const itemart::Item* it = dbItemKey(slot, key);
  if (!it) return false;
  // Drawn at dbT() with the walker flags of the current drawing, through dbEnv's defaults.
  drawDBFront(dc, look, it, b, u, dbT());
  return true;
}

bool drawDBBackKey(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  const itemart::Item* it = dbItemKey("back", key);
  if (!it) return false;
  drawDBBack(dc, look, it, b, u, dbT());
  return true;
}

void drawDBBackFrontKey(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  // Goes through the generic slot path with slot "back". That draws the front layer of the same
  // item drawDBBackKey drew, and a missing key draws nothing.
  drawDBSlotKey(dc, look, b, u, "back", key);
}

void drawDBEmote(HDC dc, const itemart::Item* item, int x, int y, int u, double t) {
  // The emote is rendered at its own origin (0, 0) and placed by using (x, y) as the paint origin.
  if (item) paintPx(dc, POINT{x, y}, u, itemart::RenderEmote(*item, 0, 0, t));
}

void drawDBFrame(HDC dc, const itemart::Item* frame, int x, int y, int w, int h, int u, double t) {
  // The frame is rendered for w x h cells at its own origin, and (x, y) shifts it on paint.
  if (frame) paintPx(dc, POINT{x, y}, u, itemart::RenderFrame(*frame, w, h, t));
}

std::vector<itemart::P> itemTrailParticles(const mascotLook& look, const itemart::Item* item, bool walking, bool left,
                                           double t) {
  if (!item) return {};
  // Unlike the other draws, walking and left come from the caller here, not from the flags of the
  // last drawing.
  return itemart::TrailParticles(item, dbEnv(look, t, walking, left).env);
}

void drawMyEffectsBehind(HDC dc, const mascotLook& look, POINT b, int u, bool walking, bool left, const Config& c) {
  // Set first: every dbEnv built with defaults later in this drawing reads these flags, including
  // the ones in drawMyEffectsFront.
  fxWalking = walking;
  fxLeft = left;
  double t = dbT();
  // Species comes before fur, so the fur's back effects paint over the species' ones.
  for (const char* slot : {"species", "fur"})
    if (const itemart::Item* it = wornDB(slot, c); hasBodyFX(it))
      paintPx(dc, b, u, itemart::BodyFX(it, dbEnv(look, t).env).back);
  // The aura's back layer covers both body effects. A slot with nothing worn is skipped inside
  // drawDBBack.
  drawDBBack(dc, look, wornDB("aura", c), b, u, t);
  // The trail is painted last among the layers behind the body, over the aura.
  if (const itemart::Item* trail = wornDB("trail", c))
    paintPx(dc, b, u, itemTrailParticles(look, trail, walking, left, t));
}

void drawMyEffectsFront(HDC dc, const mascotLook& look, POINT b, int u, const Config& c) {
  double t = dbT();
  // Same order as behind: species effects, then fur effects, then the aura's front layer. No trail
  // is drawn in front.
  for (const char* slot : {"species", "fur"})
    if (const itemart::Item* it = wornDB(slot, c); hasBodyFX(it))
      paintPx(dc, b, u, itemart::BodyFX(it, dbEnv(look, t).env).front);
  drawDBFront(dc, look, wornDB("aura", c), b, u, t);
}

dbReach dbItemReach(const itemart::Item* it) {
  // A null item reaches nothing and gets no cache entry.
  if (!it) return {};
  static std::mutex mu;
  static std::map<const itemart::Item*, dbReach> known;
  {
    std::lock_guard lk(mu);
    // The lock is released before sampling so other lookups do not wait on the render loop. Two
    // threads may then sample the same item, and the later write replaces the earlier one.
    if (auto k = known.find(it); k != known.end()) return k->second;
  }
  // Items are immutable once parsed: what one spread of frames shows stays true.
  static const std::vector<std::string> rows = itemart::bodyTpls().at("classic");
  dbReach r;
  std::vector<itemart::P> first;
  bool sampled = false;
  // 10 times x 3 burst ages x 3 walker states gives 90 samples. The burst age 99 means no burst,
  // as in dbBurst.
  for (double t : {0.0, 0.13, 0.29, 0.5, 0.77, 1.1, 1.6, 2.3, 3.7, 5.9})
    for (double burst : {99.0, 0.05, 0.8})
      for (auto [walking, left] : {std::pair{false, false}, {true, false}, {true, true}}) {
        itemart::Env env;
        env.Body = &rows;
        env.T = t;
        env.Burst = burst;
        env.Moving = walking;
        env.Left = left;
        std::vector<itemart::P> px;
        auto add = [&](const std::vector<itemart::P>& more) { px.insert(px.end(), more.begin(), more.end()); };
        itemart::fxLists l = itemart::Render(it, env);
        add(l.back), add(l.front);
        if (hasBodyFX(it)) {
          itemart::fxLists fx = itemart::BodyFX(it, env);
          add(fx.back), add(fx.front);
        }
        if (it->Slot == "trail") add(itemart::TrailParticles(it, env));
        // Fur and species items add all 15 x 12 cells of their pattern, so their reach covers the
        // whole body grid.
        if (it->Slot == "fur" || it->Slot == "species")
          for (int y = 0; y < 12; y++)
            for (int x = 0; x < 15; x++) px.push_back(itemart::P{x, y, itemart::FurPixel(*it, x, y, t)});
        for (const itemart::P& p : px) {
          RECT cell{LONG(p.X), LONG(p.Y), LONG(p.X) + 1, LONG(p.Y) + 1};
          // The first pixel seeds the bounds and each later one widens them. Example: pixels (2,3)
          // and (5,1) give cells {2,1,6,4}, with right and bottom exclusive.
          if (IsRectEmpty(&r.cells))
            r.cells = cell;
          else
            UnionRect(&r.cells, &r.cells, &cell);
        }
        // moves turns on as soon as any sample differs from the first one, element by element in
        // order. A list that is merely reordered also counts.
        if (!sampled)
          first = std::move(px), sampled = true;
        else if (px != first)
          r.moves = true;
      }
  std::lock_guard lk(mu);
  // Stored under the lock. Entries are never removed, so the map holds one per distinct item
  // pointer.
  known[it] = r;
  return r;
}
