#include "itemart/catalog_data.h"

// The file comes in through the assembler: a 350 KB array literal would cost the compiler far more.
// ORVISK_ITEMS_JSON (the file's absolute path) is set by cmake/catalog.cmake.
#ifndef ORVISK_ITEMS_JSON
#error "ORVISK_ITEMS_JSON must name data/items.json"
#endif

#if defined(_WIN32)
#define ORVISK_RODATA ".section .rdata,\"dr\"\n"
#else
#define ORVISK_RODATA ".section .rodata\n"
#endif

asm(ORVISK_RODATA
    ".balign 16\n"
    ".globl orvisk_items_json_begin\n"
    "orvisk_items_json_begin:\n"
    ".incbin \"" ORVISK_ITEMS_JSON "\"\n"
    ".globl orvisk_items_json_end\n"
    "orvisk_items_json_end:\n"
    ".byte 0\n"
    ".text\n");

extern "C" const char orvisk_items_json_begin[];
extern "C" const char orvisk_items_json_end[];

namespace itemart {

std::string_view CatalogDoc() {
  return {orvisk_items_json_begin, static_cast<size_t>(orvisk_items_json_end - orvisk_items_json_begin)};
}

}  // namespace itemart
