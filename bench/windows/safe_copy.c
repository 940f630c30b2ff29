/* The floor of a safe write under Windows: copies FILE to a new file beside
 * it, flushes the copy (FlushFileBuffers) and renames it over FILE
 * (MoveFileExW, replacing, write-through), as a Windows program that
 * replaces a file safely must. Usage: quillbox_floor_safe_copy FILE. Exit
 * status 0 when FILE was replaced, 1 otherwise. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

enum { kBlockSize = 1024 * 1024, kNameSize = 32768 };

static char block[kBlockSize];
static wchar_t scratch[kNameSize];

/* Copies everything from input to output; 0 on failure. */
static int copy_all(HANDLE input, HANDLE output) {
  for (;;) {
    DWORD got = 0;
    DWORD put = 0;
    if (!ReadFile(input, block, kBlockSize, &got, NULL)) return 0;
    if (got == 0) return 1;
    if (!WriteFile(output, block, got, &put, NULL) || put != got) return 0;
  }
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fputs("usage: quillbox_floor_safe_copy FILE\n", stderr);
    return 1;
  }
  if (swprintf(scratch, kNameSize, L"%ls.floor-tmp", argv[1]) < 0) return 1;
  HANDLE input = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, NULL);
  if (input == INVALID_HANDLE_VALUE) return 1;
  HANDLE output =
      CreateFileW(scratch, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (output == INVALID_HANDLE_VALUE) {
    CloseHandle(input);
    return 1;
  }
  int ok = copy_all(input, output) && FlushFileBuffers(output);
  ok = CloseHandle(output) && ok;
  CloseHandle(input);
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (!ok || !MoveFileExW(scratch, argv[1], flags)) {
    DeleteFileW(scratch);
    return 1;
  }
  return 0;
}
