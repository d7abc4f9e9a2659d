#include "itemart/itemart.h"
