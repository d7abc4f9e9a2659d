// The main of every test executable. What a test prints reaches the log as it is written, and a
// test that dies says where: the exception, the module, offset and function it hit, and the frames
// that led there.
// How the process ended is the launcher's to tell (build/wine-run).
#include <windows.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gmock/gmock.h>

namespace {

// The functions of this executable by address, from the COFF symbol table the linker leaves in it.
struct function {
  DWORD rva;
  std::string name;
};

std::vector<function> readFunctions() {
  std::vector<function> out;
  char path[MAX_PATH];
  if (!GetModuleFileNameA(nullptr, path, MAX_PATH)) return out;
  FILE* f = std::fopen(path, "rb");
  if (!f) return out;
  std::string img;
  char buf[1 << 16];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) img.append(buf, n);
  std::fclose(f);
  if (img.size() < sizeof(IMAGE_DOS_HEADER)) return out;
  auto* dos = (const IMAGE_DOS_HEADER*)img.data();
  if (size_t(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64) > img.size()) return out;
  auto* nt = (const IMAGE_NT_HEADERS64*)(img.data() + dos->e_lfanew);
  const IMAGE_FILE_HEADER& fh = nt->FileHeader;
  auto* sections = (const IMAGE_SECTION_HEADER*)((const char*)&nt->OptionalHeader + fh.SizeOfOptionalHeader);
  size_t symbols = fh.PointerToSymbolTable, strings = symbols + size_t(fh.NumberOfSymbols) * IMAGE_SIZEOF_SYMBOL;
  if (!symbols || strings > img.size() || (const char*)(sections + fh.NumberOfSections) > img.data() + img.size())
    return out;
  for (DWORD i = 0; i < fh.NumberOfSymbols; i++) {
    auto* sym = (const IMAGE_SYMBOL*)(img.data() + symbols + size_t(i) * IMAGE_SIZEOF_SYMBOL);
    int sec = sym->SectionNumber;
    if (ISFCN(sym->Type) && sec > 0 && sec <= fh.NumberOfSections) {
      std::string name;
      if (sym->N.Name.Short)
        name.assign((const char*)sym->N.ShortName, strnlen((const char*)sym->N.ShortName, 8));
      else if (strings + sym->N.Name.Long < img.size())
        name = img.c_str() + strings + sym->N.Name.Long;
      out.push_back({sections[sec - 1].VirtualAddress + sym->Value, name});
    }
    i += sym->NumberOfAuxSymbols;
  }
  return out;
}

// The function of this executable that holds rva, demangled; "" when unknown.
std::string functionAt(DWORD64 rva) {
  static const std::vector<function> functions = readFunctions();
  const function* best = nullptr;
  for (const function& f : functions)
    if (f.rva <= rva && (!best || f.rva > best->rva)) best = &f;
  if (!best) return "";
  int status = 0;
  char* plain = abi::__cxa_demangle(best->name.c_str(), nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : best->name;
  std::free(plain);
  return name;
}

// "module+0xoffset (address) function", or the bare address outside every module.
void printWhere(const char* label, DWORD64 pc) {
  HMODULE mod = nullptr;
  char path[MAX_PATH] = "";
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         (LPCSTR)pc, &mod) &&
      mod && GetModuleFileNameA(mod, path, MAX_PATH)) {
    const char* name = std::strrchr(path, '\\');
    // The address as the executable's own image base places it, which is what addr2line reads.
    auto* nt = (IMAGE_NT_HEADERS*)((char*)mod + ((IMAGE_DOS_HEADER*)mod)->e_lfanew);
    DWORD64 offset = pc - (DWORD64)mod;
    std::string fn = mod == GetModuleHandleA(nullptr) ? functionAt(offset) : "";
    std::fprintf(stderr, "%s %s+0x%llx (0x%llx) %s\n", label, name ? name + 1 : path, (unsigned long long)offset,
                 (unsigned long long)(nt->OptionalHeader.ImageBase + offset), fn.c_str());
  } else {
    std::fprintf(stderr, "%s 0x%llx\n", label, (unsigned long long)pc);
  }
}

LONG WINAPI reportFault(EXCEPTION_POINTERS* ep) {
  const EXCEPTION_RECORD* r = ep->ExceptionRecord;
  std::fprintf(stderr, "\n*** fault 0x%08lX in thread %lu", (unsigned long)r->ExceptionCode, GetCurrentThreadId());
  if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2)
    std::fprintf(stderr, ", %s address 0x%llx",
                 r->ExceptionInformation[0] == 1 ? "writing" : r->ExceptionInformation[0] == 8 ? "executing" : "reading",
                 (unsigned long long)r->ExceptionInformation[1]);
  std::fprintf(stderr, "\n");
  printWhere("  at", (DWORD64)r->ExceptionAddress);
  // The frames that led there, unwound from the faulting context by the executable's unwind tables.
  CONTEXT ctx = *ep->ContextRecord;
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  for (int i = 0; i < 40; i++) {
    // A frame outside this thread's stack ends the walk: the stack itself may be what broke.
    if (ctx.Rsp < low || ctx.Rsp >= high) break;
    DWORD64 base = 0;
    PRUNTIME_FUNCTION fn = RtlLookupFunctionEntry(ctx.Rip, &base, nullptr);
    if (fn) {
      void* handlerData = nullptr;
      DWORD64 frame = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, ctx.Rip, fn, &ctx, &handlerData, &frame, nullptr);
    } else {
      // A leaf function: its return address is on top of the stack.
      ctx.Rip = *(DWORD64*)ctx.Rsp;
      ctx.Rsp += 8;
    }
    if (ctx.Rip == 0) break;
    printWhere("  from", ctx.Rip);
  }
  std::fflush(stderr);
  // Ended here with the exception's code: Wine's own handling would start its debugger, which
  // waits for a click on a display that has a crash dialog and nobody to click it.
  TerminateProcess(GetCurrentProcess(), r->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int main(int argc, char** argv) {
  // Into a pipe the C runtime buffers whole blocks: a test executable that dies would take the
  // output of its last tests with it.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  SetUnhandledExceptionFilter(reportFault);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
