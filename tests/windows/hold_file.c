// Holds a file open without sharing it, as an editor or a virus scanner
// may, for the tests of programs that must wait for it:
//   quillbox_hold_file PATH MILLISECONDS
// Prints "holding" once the file is held, lets go of it after the time,
// and ends with 0; with 1 when the file cannot be opened.
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return 1;
  printf("holding\n");
  fflush(stdout);
  Sleep((DWORD)wcstoul(argv[2], NULL, 10));
  CloseHandle(file);
  return 0;
}
