// Holds a file open, as an editor, an indexer or a virus scanner may, for
// the tests of programs that must wait for it:
//   quillbox_hold_file PATH MILLISECONDS [SHARING [READY]]
// SHARING is what the holder lets others do meanwhile: any of r (read),
// w (write) and d (delete), or - for nothing (the default). READY, when
// given, is a file created once the file is held. Prints "holding" once
// the file is held, lets go of it after the time, and ends with 0; with 1
// when the file cannot be opened.
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

static DWORD sharing_of(const wchar_t* letters) {
  DWORD sharing = 0;
  if (wcschr(letters, L'r') != NULL) sharing |= FILE_SHARE_READ;
  if (wcschr(letters, L'w') != NULL) sharing |= FILE_SHARE_WRITE;
  if (wcschr(letters, L'd') != NULL) sharing |= FILE_SHARE_DELETE;
  return sharing;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || argc > 5) return 2;
  DWORD sharing = argc >= 4 ? sharing_of(argv[3]) : 0;
  HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, sharing, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return 1;
  if (argc == 5) {
    HANDLE ready =
        CreateFileW(argv[4], GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  }
  printf("holding\n");
  fflush(stdout);
  Sleep((DWORD)wcstoul(argv[2], NULL, 10));
  CloseHandle(file);
  return 0;
}
