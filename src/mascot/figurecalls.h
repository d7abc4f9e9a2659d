// What floors above draw of what the figure is doing: the music dance and its notes (media/), the
// parcel it carries for a team mate (team/), and the adventure on the effects window (game/).
// wireFigureHooks (app/figurewire.h) fills them at start-up; until then the figure neither dances
// nor carries and no adventure is drawn. GUI thread.
#pragma once
#include <windows.h>

#include <functional>

#include "base/clock.h"
#include "mascot/pose.h"
#include "mascot/walkdrive.h"

struct figureHooks {
  // The dance over the decided pose while music plays; the two notes rising beside it (x, y: the
  // reference point).
  std::function<void(petFX& fx, int& pose, int tick)> dance = [](petFX&, int&, int) {};
  std::function<void(HDC dc, int x, int y, int unit)> notes = [](HDC, int, int, int) {};
  // The parcel or note the own mascot holds, at its body origin and pixel scale.
  std::function<void(HDC dc, POINT body, int px)> carry = [](HDC, POINT, int) {};
  // The running adventure drawn into the effects window's frame (GDI on dc, pixels on v); the part
  // of the window it covers.
  std::function<pxRect(HDC dc, const pixView& v, steadyTime now)> adventure = [](HDC, const pixView&, steadyTime) {
    return pxRect{};
  };
};
figureHooks& figureCalls();
