// A data file built into the program through the assembler: its bytes lie between two symbols, with a
// zero byte after them. The path comes from the build (CMakeLists.txt), as an absolute path.
#pragma once
#include <cstddef>
#include <string_view>

// Defines `static std::string_view name()` over the file's bytes.
#define ORVISK_EMBED(name, path)                                                                          \
  asm(".section .rdata,\"dr\"\n.balign 16\n.globl orvisk_" #name "_begin\norvisk_" #name "_begin:\n"       \
      ".incbin \"" path "\"\n.globl orvisk_" #name "_end\norvisk_" #name "_end:\n.byte 0\n.text\n");      \
  extern "C" const char orvisk_##name##_begin[];                                                          \
  extern "C" const char orvisk_##name##_end[];                                                            \
  static std::string_view name() {                                                                        \
    return {orvisk_##name##_begin, std::size_t(orvisk_##name##_end - orvisk_##name##_begin)};             \
  }
