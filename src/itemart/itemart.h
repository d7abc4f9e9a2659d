// itemart: turns catalogue items into pixel lists. Depends on nothing of the program.
#pragma once
#include "itemart/bodies.h"
#include "itemart/color.h"
#include "itemart/db.h"
#include "itemart/effects.h"
#include "itemart/render.h"
#include "itemart/tpl_emote.h"
#include "itemart/tpl_wear.h"
