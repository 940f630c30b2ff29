/* The floor of a read of a large profile under Windows: reads FILE with
 * ReadFile in 1 MiB blocks and scans every byte once (it counts the line
 * feeds, which it prints). Usage: quillbox_floor_read_scan FILE. Exit
 * status 0 when FILE was read to its end, 1 otherwise. */
#include <stdio.h>
#include <windows.h>

enum { kBlockSize = 1024 * 1024 };

static char block[kBlockSize];

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fputs("usage: quillbox_floor_read_scan FILE\n", stderr);
    return 1;
  }
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return 1;
  unsigned long long line_feeds = 0;
  DWORD got = 0;
  BOOL ok;
  while ((ok = ReadFile(file, block, kBlockSize, &got, NULL)) && got > 0) {
    for (DWORD i = 0; i < got; ++i) line_feeds += block[i] == '\n';
  }
  CloseHandle(file);
  if (!ok) return 1;
  printf("%llu\n", line_feeds);
  return 0;
}
