// The mascot as a 32 x 32 icon: the tray icon and the settings window's icon.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct mascotLook;

// A new 32 x 32 icon of the mascot; the caller owns it.
HICON makeIcon();
// The mascot in that look with the given body rows' outline and mask.
HICON makeIconFrom(const mascotLook& look, const std::vector<std::string>& rows);
