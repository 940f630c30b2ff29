// Runs a command line in a console of its own, one without a window, as a
// program started from a user's console runs, for the tests of what the
// program shows there and of cmd's code pages:
//   quillbox_console_host COMMAND-LINE
// The command's standard output and standard error are the console; its
// standard input is NUL. When the command has ended, each row of the
// console's screen down to the cursor is printed as a UTF-8 line, the blanks
// at its end cut. Ends with the command's exit status; 125 when it cannot be
// run.
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

enum { kCannotRun = 125 };

static HANDLE open_inheritable(const wchar_t* name, DWORD access) {
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, NULL, TRUE};
  return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, OPEN_EXISTING,
                     0, NULL);
}

static void write_utf8(HANDLE out, const wchar_t* text, int count) {
  char bytes[4096];
  int size = WideCharToMultiByte(CP_UTF8, 0, text, count, bytes, sizeof bytes, NULL, NULL);
  DWORD put = 0;
  if (size > 0) WriteFile(out, bytes, (DWORD)size, &put, NULL);
}

// Prints the console's rows above the cursor, and the cursor's row when it
// holds anything.
static void print_screen(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!GetConsoleScreenBufferInfo(console, &screen)) return;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  int rows = screen.dwCursorPosition.Y + (screen.dwCursorPosition.X > 0 ? 1 : 0);
  for (SHORT row = 0; row < rows; ++row) {
    wchar_t text[1024];
    DWORD width = screen.dwSize.X < 1024 ? (DWORD)screen.dwSize.X : 1024;
    DWORD got = 0;
    COORD at = {0, row};
    if (!ReadConsoleOutputCharacterW(console, text, width, at, &got)) return;
    while (got > 0 && text[got - 1] == L' ') --got;
    write_utf8(out, text, (int)got);
    DWORD put = 0;
    WriteFile(out, "\n", 1, &put, NULL);
  }
}

static int run(wchar_t* command, HANDLE console, HANDLE input) {
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = console;
  startup.hStdError = console;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
    return kCannotRun;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = kCannotRun;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return (int)status;
}

// In the console: runs the command there, then prints the screen.
static int inside(wchar_t* command) {
  HANDLE console = open_inheritable(L"CONOUT$", GENERIC_READ | GENERIC_WRITE);
  HANDLE input = open_inheritable(L"NUL", GENERIC_READ);
  if (console == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) return kCannotRun;
  int status = run(command, console, input);
  print_screen(console);
  return status;
}

// Starts this program again in a console of its own (CREATE_NO_WINDOW
// gives one without a window), its output going where this one's goes.
static int in_new_console(const wchar_t* command) {
  wchar_t self[MAX_PATH];
  if (GetModuleFileNameW(NULL, self, MAX_PATH) == 0) return kCannotRun;
  size_t size = wcslen(self) + wcslen(command) + 32;
  wchar_t* line = (wchar_t*)calloc(size, sizeof *line);
  if (line == NULL) return kCannotRun;
  // The command line is the last word: inside() takes the rest as it is.
  swprintf(line, size, L"\"%ls\" --inside %ls", self, command);
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process;
  BOOL started = CreateProcessW(self, line, NULL, NULL, TRUE, CREATE_NO_WINDOW, NULL, NULL,
                                &startup, &process);
  free(line);
  if (!started) return kCannotRun;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = kCannotRun;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return (int)status;
}

// The command line after this program's name and one word ("--inside"),
// blanks after it skipped.
static wchar_t* rest_of_line(int words) {
  wchar_t* line = GetCommandLineW();
  for (int word = 0; word < words; ++word) {
    BOOL quoted = FALSE;
    while (*line == L' ' || *line == L'\t') ++line;
    while (*line != L'\0' && (quoted || (*line != L' ' && *line != L'\t'))) {
      if (*line == L'"') quoted = !quoted;
      ++line;
    }
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  if (wcscmp(argv[1], L"--inside") == 0) return inside(rest_of_line(2));
  return in_new_console(rest_of_line(1));
}
