// The media helper's script, data/media-helper.ps1, comes in through the assembler like the item
// catalogue. ORVISK_MEDIA_SCRIPT (the file's absolute path) is set by CMakeLists.txt.
#include <string_view>

#ifndef ORVISK_MEDIA_SCRIPT
#error "ORVISK_MEDIA_SCRIPT must name data/media-helper.ps1"
#endif

asm(".section .rdata,\"dr\"\n"
    ".balign 16\n"
    ".globl orvisk_media_script_begin\n"
    "orvisk_media_script_begin:\n"
    ".incbin \"" ORVISK_MEDIA_SCRIPT "\"\n"
    ".globl orvisk_media_script_end\n"
    "orvisk_media_script_end:\n"
    ".byte 0\n"
    ".text\n");

extern "C" const char orvisk_media_script_begin[];
extern "C" const char orvisk_media_script_end[];

std::string_view mediaHelperScript() {
  return {orvisk_media_script_begin, size_t(orvisk_media_script_end - orvisk_media_script_begin)};
}
