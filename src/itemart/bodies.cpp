// Built-in mascot bodies.
#include "itemart/bodies.h"

namespace itemart {

// Maps a species key to its body of 12 strings of 15 cells each. The function-local static is
// built once, on the first call, and the language makes concurrent first calls wait for it, so
// every call returns the same map.
const rowsTable& bodyTpls() {
  static const rowsTable t = {
      // The default mascot.
      {"pemmi",
       {
           "#####....####..",
           "######...#####.",
           "#w#####..######",
           "###############",
           "###############",
           "###############",
           "#pp#########pp#",
           "###############",
           "###############",
           ".#############.",
           ".###.......###.",
           ".DDD.......DDD.",
       }},
      // The body of a species that cannot be resolved.
      {"classic",
       {
           "....#######....",
           "..##w########..",
           ".#ww##########.",
           "###############",
           "###############",
           "###############",
           "#pp#########pp#",
           "###############",
           ".#############.",
           "..###########..",
           "..##.......##..",
           "..DD.......DD..",
       }},
  };
  // Callers get a reference into the static, never a copy.
  return t;
}

}  // namespace itemart
