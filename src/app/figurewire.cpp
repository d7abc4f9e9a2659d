#include "app/figurewire.h"

#include "game/adventure.h"
#include "mascot/figurecalls.h"
#include "media/music.h"
#include "team/courier.h"

void wireFigureHooks() {
  figureHooks& f = figureCalls();
  f.dance = danceFx;
  f.notes = drawNotes;
  f.carry = drawMyCarry;
  f.adventure = drawAdventure;

}
