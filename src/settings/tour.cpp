#include "settings/tour.h"

#include "game/shopsign.h"
#include "overlay/ui.h"

void featTick() {
  if (panelState.tickCount % 40 == 17) shopSignCheck();
}
int tourStep() { return 0; }
void tourPetted() {}
void tourStart(bool) {}
