#include "game/shopsign.h"

#include "app/win32.h"
#include "pet/petbubble.h"

std::vector<mItem> shopSignMenuItems() { return {}; }

namespace {
bool signClickable = false;
}

void signClickSync() {
  bool want = signShown && signClick != nullptr;
  if (want == signClickable || !bubbleWnd) return;
  signClickable = want;
  setClickThrough(bubbleWnd, !want);
}
