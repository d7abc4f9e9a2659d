// The shop: what a category offers (at most 48 in "all", the rest counted), and the buy bar on
// the real hub page against the fake game service: its region takes the clicks over the tiles
// below, a purchase is sent once and takes the coins from the answer, and a refused one leaves the
// item unowned. And the set list the shop, the wardrobe and the collection show: which sets it lists
// and where a piece's tile leads.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/config.h"
#include "fakes/fakeplay.h"
#include "support/playenv.h"
#include "hub/frame.h"
#include "hub/shop.h"
#include "hub/wire.h"
#include "game/shopsign.h"
#include "kit/windows.h"
#include "play/funapi.h"
#include "play/itemsdb.h"
#include "itemart/db.h"
#include "settings/settings.h"
#include "support/canvas.h"

using nlohmann::json;

namespace {

void WardReset() {
  ward.tab = "head";
  ward.trying = false;
  ward.look = {};
  ward.sel.clear();
}

struct Shop : PlayEnv {
  HWND window = nullptr;
  static constexpr int W = 900, H = 640, left = 20, width = 600;

  void SetUp() override {
    PlayEnv::SetUp();
    dpiScale = 1.0;
    makeSettingsFonts();
    window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    settingsHwnd = window;
    setFlashWait([](std::function<void()>) {});
    setHubSync([] {});
    panelCtx& c = settingsCtx();
    c.section = "world";
    c.query.clear();
    c.clientW = W;
    c.clientH = H;
    c.scroll = 0;
    hubGo("shop");
    shopPage.cat = "all";
    shopPage.selItem = {};
    wardForget();
  }
  void TearDown() override {
    hubGo("today");
    shopPage.selItem = {};
    setHubSync({});
    settingsHwnd = nullptr;
    DestroyWindow(window);
    setFlashWait(nullptr);
    settingsCtx().toast = {};
    settingsCtx().hitRegions.clear();
    settingsCtx().section = "general";
    PlayEnv::TearDown();
  }
  void setState(const json& st) {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(st);
  }
  // One pass of the page and the bar, as the frame paints them.
  void paint() {
    panelCtx& c = settingsCtx();
    c.hitRegions.clear();
    testsupport::Canvas canvas(W, H);
    pagePainter p;
    p.ctx = &c;
    p.hdc = canvas.dc;
    p.x = left;
    p.w = width;
    p.y = 20;
    hubShop(p, getCfg());
    hubShopBar(canvas.dc, left, width);
  }
  static bool isTile(const RECT& r) { return r.right - r.left == 100 && r.bottom - r.top == 122; }
  void press(int x, int y) { pressAt(settingsCtx(), x, y, false, inputEnv{}); }
  // Selects the first tile of the grid; its id.
  std::string selectFirst() {
    paint();
    for (const hitRegion& h : settingsCtx().hitRegions)
      if (isTile(h.rc)) {
        press(h.rc.left + 50, h.rc.top + 60);
        return shopSel();
      }
    return "";
  }
  // The bar's own rectangle on this canvas: the buy button and the close mark.
  static constexpr int barTop = H - 70, barBottom = H - 10, barMid = (H - 70 + H - 10) / 2;
  POINT buyAt() const { return {left + width - 260, barMid}; }
  POINT closeAt() const { return {left + width - 28, barMid}; }
};

TEST_F(Shop, AllShowsAtMost48AndCountsTheRestACategoryShowsEverything) {
  setState({{"level", 2}, {"coins", 100}, {"owned", json::array()}});
  Config c = getCfg();
  size_t more = 0, none = 0;
  std::vector<wardItem> every = shopTiles("all", c, 0, none);
  ASSERT_GT(every.size(), 48u) << "the items database sells more than one page";
  std::vector<wardItem> all = shopTiles("all", c, 48, more);
  EXPECT_EQ(all.size(), 48u);
  EXPECT_EQ(more, every.size() - 48);
  EXPECT_EQ(none, 0u);
  for (const wardItem& t : every) {
    EXPECT_TRUE(t.buyable && !t.owned && t.shop) << t.id;
    EXPECT_EQ(t.hint, "🪙 " + std::to_string(t.price)) << t.id;
  }
  size_t inHead = 0;
  for (const wardItem& t : every) inHead += t.slot == "head";
  EXPECT_EQ(shopTiles("head", c, 0, more).size(), inHead);
  EXPECT_EQ(more, 0u);
  // What is owned is no longer offered.
  setState({{"level", 2}, {"coins", 100}, {"owned", {every[0].id}}});
  for (const wardItem& t : shopTiles("all", getCfg(), 0, none)) EXPECT_NE(t.id, every[0].id);
}

TEST_F(Shop, TheBarTakesTheClicksOverTheTilesAndClosesWithItsMark) {
  setState({{"level", 2}, {"coins", 0}, {"owned", json::array()}});
  std::string id = selectFirst();
  ASSERT_FALSE(id.empty());
  paint();
  // A tile lies under the bar: a click there must not pick it.
  POINT in{};
  bool tileBelow = false;
  for (int x = left + 70; x < left + width - 340 && !tileBelow; x += 5)
    for (int y = barTop + 4; y < barBottom - 4 && !tileBelow; y += 4)
      for (const hitRegion& h : settingsCtx().hitRegions)
        if (isTile(h.rc) && inRect(h.rc, x, y)) {
          tileBelow = true;
          in = {x, y};
        }
  ASSERT_TRUE(tileBelow) << "the test needs a tile under the bar";
  press(in.x, in.y);
  EXPECT_EQ(shopSel(), id);
  // With too few coins the buy button sends nothing.
  press(buyAt().x, buyAt().y);
  EXPECT_EQ(shopSel(), id);
  EXPECT_TRUE(svc.calls("buy").empty());
  press(closeAt().x, closeAt().y);
  EXPECT_TRUE(shopSel().empty());
  // Another tab closes it too: the tab right of "Alles", which starts at the page's left edge.
  id = selectFirst();
  ASSERT_FALSE(id.empty());
  paint();
  const std::vector<hitRegion>& regions = settingsCtx().hitRegions;
  size_t first = 0;
  while (first < regions.size() && !(regions[first].rc.left == left && regions[first].rc.bottom - regions[first].rc.top == 32))
    first++;
  ASSERT_LT(first + 1, regions.size());
  RECT head = regions[first + 1].rc;
  press((head.left + head.right) / 2, (head.top + head.bottom) / 2);
  EXPECT_EQ(shopPage.cat, "head");
  EXPECT_TRUE(shopSel().empty());
}

// The shop sign opens a fresh shop: all tiles, none chosen, whatever the user left it on.
TEST_F(Shop, TheSignOpensTheShopOnAllWithNothingChosen) {
  setState({{"level", 2}, {"coins", 0}, {"owned", json::array()}});
  setShopCat("head");
  ASSERT_FALSE(selectFirst().empty());
  windowHooks kept = windowCalls();
  wireWindowHooks();
  std::vector<std::string> opened;  // the page asked for, with the shop as it was then
  windowCalls().openHub = [&](const std::string& page) { opened.push_back(page + " " + shopPage.cat + " " + shopSel()); };
  openShopFromSign();
  windowCalls() = kept;
  EXPECT_EQ(opened, std::vector<std::string>{"shop all "});
}

TEST_F(Shop, APurchaseIsSentOnceAndTheCoinsComeFromTheAnswer) {
  setState({{"level", 2}, {"coins", 100000}, {"owned", json::array()}});
  std::string id = selectFirst();
  ASSERT_FALSE(id.empty());
  paint();
  // The answer takes a while; a second click on the same spot meanwhile sends nothing more.
  svc.setState({{"level", 2}, {"coins", 777}, {"owned", {id}}});
  fakes::FakeReply slow = fakes::FakeReply::json(200, json({{"state", {{"level", 2}, {"coins", 777}, {"owned", {id}}}},
                                                            {"error", ""}}).dump());
  slow.stallMs = 800;
  svc.queue("buy", slow);
  std::vector<hitRegion> before = settingsCtx().hitRegions;
  press(buyAt().x, buyAt().y);
  EXPECT_TRUE(shopSel().empty()) << "a purchase closes the bar";
  settingsCtx().hitRegions = before;
  press(buyAt().x, buyAt().y);
  ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
  ASSERT_EQ(svc.calls("buy").size(), 1u);
  EXPECT_EQ(svc.calls("buy")[0].body["item"], id);
  EXPECT_EQ((*getCfg().playState)["coins"], 777);
  EXPECT_TRUE(ownedSigned(id));
}

TEST_F(Shop, ARefusedPurchaseLeavesTheItemUnowned) {
  setState({{"level", 2}, {"coins", 100000}, {"owned", json::array()}});
  std::string id = selectFirst();
  ASSERT_FALSE(id.empty());
  paint();
  svc.queue("buy", fakes::FakeReply::json(409, R"({"error":"Zu wenig Münzen"})"));
  press(buyAt().x, buyAt().y);
  ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
  EXPECT_EQ(svc.calls("buy").size(), 1u);
  EXPECT_FALSE(ownedSigned(id));
  EXPECT_EQ((*getCfg().playState)["coins"], 100000);
  size_t more = 0;
  bool offered = false;
  for (const wardItem& t : shopTiles("all", getCfg(), 0, more)) offered |= t.id == id;
  EXPECT_TRUE(offered) << "still for sale";
}

}  // namespace

namespace {

// The set list on the real hub pages: which sets the wardrobe's "Sets" filter lists, and where a
// piece's tile leads.
struct SetCards : Shop {
  std::vector<std::string> cards;
  std::vector<hitRegion> regions;
  void list(const std::string& slot) {
    panelCtx ctx;
    ctx.clientW = W;
    ctx.clientH = 100000;  // every tile drawn
    ctx.recordLabels = true;
    testsupport::Canvas canvas(W, H);
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.x = left;
    p.w = width;
    p.y = 20;
    hubSetList(p, slot, getCfg());
    cards.clear();
    for (const labelMark& m : ctx.labelMarks) cards.push_back(m.label);
    regions = ctx.hitRegions;
  }
  static std::vector<std::string> setNames(const std::string& slot) {
    std::vector<std::string> out;
    for (const itemart::Set& s : itemsDB()->Sets)
      for (const std::string& id : s.Items)
        if (slot.empty() || id.rfind(slot + ":", 0) == 0) {
          out.push_back(s.Name.De);
          break;
        }
    return out;
  }
};

TEST_F(SetCards, TheWardrobesSetsFilterListsOnlySetsOfItsTabElsewhereAll) {
  setState({{"level", 2}, {"owned", json::array()}});
  ward.filter = "sets";
  hubGo("wardrobe");
  list("fur");
  EXPECT_EQ(cards, setNames("fur"));
  EXPECT_LT(cards.size(), itemsDB()->Sets.size());
  hubGo("collection");
  list("fur");
  EXPECT_EQ(cards, setNames(""));
  ward.filter = "all";
}

TEST_F(SetCards, APieceLeadsToTheWardrobeOnItsTabOrARoomPieceToTheRoom) {
  setState({{"level", 2}, {"owned", json::array()}});
  hubGo("collection");
  list("");
  const itemart::Set& s = itemsDB()->Sets.front();
  // The first set's tiles follow its card; their ids in set order, the bonus last.
  std::vector<std::string> ids = s.Items;
  ids.push_back(s.Bonus.ID);
  ASSERT_GE(regions.size(), ids.size());
  for (size_t i = 0; i < ids.size(); i++) {
    if (!itemsDB()->Item(ids[i])) continue;
    std::string slot = itemSlotKey(ids[i]).first;
    WardReset();
    hubGo("collection");
    regions[i].click(0, 0);
    if (slot == "room") {
      EXPECT_EQ(hubPage(), "room") << ids[i];
    } else {
      EXPECT_EQ(hubPage(), "wardrobe") << ids[i];
      EXPECT_EQ(ward.tab, slot) << ids[i];
      EXPECT_TRUE(ward.trying) << ids[i];
      EXPECT_EQ(ward.sel, ids[i]) << ids[i];
    }
  }
  WardReset();
}

}  // namespace
