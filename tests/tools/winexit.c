// Runs a Windows program and says how it ended when that was no plain success. Wine hands a Unix
// parent only the low 8 bits of an exit code (0xC0000005 arrives as 5): this reads the full code
// inside Wine and names it.
// usage: wine winexit.exe PROGRAM [ARGS...]    exits with PROGRAM's code.
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static const struct {
  DWORD code;
  const char* name;
} kCodes[] = {
    {3, "abort: std::terminate, a failed assert or abort()"},
    {0x80000002u, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0x80000003u, "EXCEPTION_BREAKPOINT"},
    {0xC0000005u, "EXCEPTION_ACCESS_VIOLATION"},
    {0xC0000006u, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC0000008u, "EXCEPTION_INVALID_HANDLE"},
    {0xC000001Du, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC000008Cu, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Eu, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000096u, "EXCEPTION_PRIV_INSTRUCTION"},
    {0xC00000FDu, "EXCEPTION_STACK_OVERFLOW"},
    {0xC000013Au, "STATUS_CONTROL_C_EXIT"},
    {0xC0000374u, "STATUS_HEAP_CORRUPTION"},
    {0xC0000409u, "STATUS_STACK_BUFFER_OVERRUN (fail-fast)"},
    {0xC0000417u, "STATUS_INVALID_CRUNTIME_PARAMETER"},
};

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
static void appendArg(wchar_t* out, size_t cap, const wchar_t* a) {
  size_t n = wcslen(out);
  if (n) out[n++] = L' ';
  if (*a && !wcspbrk(a, L" \t\"")) {
    for (; *a && n + 1 < cap; a++) out[n++] = *a;
    out[n] = 0;
    return;
  }
  if (n + 1 < cap) out[n++] = L'"';
  for (;; a++) {
    size_t slashes = 0;
    while (*a == L'\\') slashes++, a++;
    // Backslashes are doubled only before a quote, the argument's own or the closing one.
    size_t times = (*a == L'"' || !*a) ? 2 * slashes : slashes;
    for (size_t i = 0; i < times && n + 1 < cap; i++) out[n++] = L'\\';
    if (!*a) break;
    if (*a == L'"' && n + 1 < cap) out[n++] = L'\\';
    if (n + 1 < cap) out[n++] = *a;
  }
  if (n + 1 < cap) out[n++] = L'"';
  out[n] = 0;
}

int wmain(void) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 2) {
    fprintf(stderr, "usage: winexit PROGRAM [ARGS...]\n");
    return 2;
  }
  // A Unix path, as ctest gives it, becomes the DOS path Wine maps it to.
  const wchar_t* program = argv[1];
  typedef wchar_t*(CDECL * dosNameFn)(const char*);
  dosNameFn dosName = (dosNameFn)(void*)GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name");
  wchar_t* dos = NULL;
  if (program[0] == L'/' && dosName) {
    char unixPath[4 * MAX_PATH];
    if (WideCharToMultiByte(CP_UTF8, 0, program, -1, unixPath, sizeof unixPath, NULL, NULL) > 0 &&
        (dos = dosName(unixPath)) != NULL)
      program = dos;
  }
  static wchar_t cmd[32768];
  appendArg(cmd, 32768, program);
  for (int i = 2; i < argc; i++) appendArg(cmd, 32768, argv[i]);

  STARTUPINFOW si = {sizeof si};
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE std[] = {si.hStdInput, si.hStdOutput, si.hStdError};
  for (int i = 0; i < 3; i++)
    if (std[i] && std[i] != INVALID_HANDLE_VALUE) SetHandleInformation(std[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  PROCESS_INFORMATION pi;
  // A start that dies before its own code runs fails with ERROR_INTERNAL_ERROR now and then on a
  // loaded machine, and works a moment later: as the program's own starts, tried three times.
  BOOL started = FALSE;
  DWORD err = 0;
  for (int attempt = 1; attempt <= 3 && !started; attempt++) {
    started = CreateProcessW(program, cmd, NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    err = started ? 0 : GetLastError();
    if (!started && err != ERROR_INTERNAL_ERROR) break;
    if (!started && attempt < 3) {
      fprintf(stderr, "winexit: %ls did not start (error %lu), trying again\n", program, err);
      Sleep(100);
    }
  }
  if (!started) {
    fprintf(stderr, "winexit: %ls could not be started (error %lu)\n", program, err);
    return 2;
  }
  CloseHandle(pi.hThread);
  DWORD code = 1;
  if (WaitForSingleObject(pi.hProcess, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(pi.hProcess, &code)) {
    fprintf(stderr, "winexit: the exit code of %ls is unknown (error %lu)\n", program, GetLastError());
    code = 1;
  }
  if (code != 0) {
    const char* name = NULL;
    for (size_t i = 0; i < sizeof kCodes / sizeof kCodes[0]; i++)
      if (kCodes[i].code == code) name = kCodes[i].name;
    const wchar_t* base = wcsrchr(program, L'\\');
    fprintf(stderr, "\nwinexit: %ls ended with exit code %lu (0x%08lX%s%s)\n", base ? base + 1 : program,
            (unsigned long)code, (unsigned long)code, name ? ": " : "", name ? name : "");
  }
  return (int)code;
}
