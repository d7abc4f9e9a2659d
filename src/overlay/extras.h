// Cards of the bridge's data drawn in the panel: the live tool feed and edit diffs.
// Both follow the painter's two passes: with a measuring painter they only return their height.
#pragma once
#include <vector>

#include "kit/paint.h"

struct Session;
struct dline;

// The live card of the most relevant session; its height plus the gap below, 0 when hidden.
int renderLive(const painter& p, int left, int top, int width, const std::vector<Session>& sessions);

// A block of diff lines (removed red, added green); its height plus the gap below, 0 when empty.
int renderDiff(const painter& p, int left, int top, int width, const std::vector<dline>& lines);
