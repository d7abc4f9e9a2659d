// The media helper's script, data/media-helper.ps1, comes in through the assembler like the item
// catalogue. ORVISK_MEDIA_SCRIPT (the file's absolute path) is set by CMakeLists.txt.
#include <string_view>

#include "base/embed.h"

#ifndef ORVISK_MEDIA_SCRIPT
#error "ORVISK_MEDIA_SCRIPT must name data/media-helper.ps1"
#endif

ORVISK_EMBED(media_script, ORVISK_MEDIA_SCRIPT)

std::string_view mediaHelperScript() { return media_script(); }
