// itemart: turns catalogue items into pixel lists. Depends on nothing of the program.
#pragma once
