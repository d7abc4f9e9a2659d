/*
 * Turns plain inputs into the header's look. It adjusts the mood for sleep, the menu and key
 * capture, and picks the seat. It returns early once the mascot is off, away or doing a trick, so
 * the later fields keep their defaults.
 */
#include "overlay/headlook.h"

headLook headLookAt(const headIn& in) {
  headLook look;
  int m = in.sessionMood;
  // Asleep the mascot rests unless a request waits; the open menu or key capture cheers it up.
  if (in.offline && m != moodNeedsYou) m = moodIdle;
  if ((in.capturing || in.menuOpen) && m == moodIdle) m = moodDone;
  look.mood = m;

  // Pet mode forces the seat off whatever the setting says. Any text other than "right" or "off",
  // including an empty one, keeps the default left seat.
  std::string pos = in.petMode ? "off" : in.mascotPos;
  if (pos == "right")
    look.where = headLook::seat::right;
  else if (pos == "off")
    look.where = headLook::seat::off;
  look.away = !in.mascotFree;
  look.home = look.where != headLook::seat::off && !look.away;
  if (!look.home) return look;

  if (!in.offline) look.hat = in.hat;
  look.trick = in.trick;
  if (look.trick) return look;
  look.emotion = emotionFor(in.feelings, m);
  look.tool = in.tool;
  look.nightcap = in.offline;
  // Dozing needs no hat, while stillness needs no tool and no outfit that moves by itself.
  look.dozing = m == moodIdle && look.hat.empty() && look.emotion.empty() && !in.offline;
  look.still = m == moodIdle && look.emotion.empty() && look.tool.empty() && !in.offline && !in.outfitMoves;
  return look;
}
