// The overlay panel window: placement, visibility, painting and the 250 ms tick.
#pragma once

// Recomputes colours, size, position and visibility of the panel and asks for a repaint.
// Does nothing before the panel window exists. GUI thread only.
void refresh();
