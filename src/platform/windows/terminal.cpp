#include "platform/terminal.h"

#include <windows.h>

#include "platform/standard_streams.h"

namespace quillbox::platform {
namespace {

// The console's input mode to restore when the console is closed, or
// Ctrl-Break ends the program, while a key is awaited.
HANDLE saved_input = INVALID_HANDLE_VALUE;
DWORD saved_mode = 0;

BOOL WINAPI restore_and_end(DWORD) {
  SetConsoleMode(saved_input, saved_mode);
  return FALSE;  // the default handler then ends the process
}

HANDLE console_input(int stream) {
  return stream == kStandardInput ? GetStdHandle(STD_INPUT_HANDLE) : INVALID_HANDLE_VALUE;
}

bool is_modifier(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
         key == VK_NUMLOCK || key == VK_SCROLL || key == VK_LWIN || key == VK_RWIN;
}

// The first byte of the key's character in UTF-8; Escape for a key that
// types none (an arrow, a function key), as a terminal sends it.
int first_byte(const KEY_EVENT_RECORD& key) {
  const WCHAR character = key.uChar.UnicodeChar;
  if (character == 0) return 0x1B;
  if (character < 0x80) return character;
  char bytes[4];
  int size = WideCharToMultiByte(CP_UTF8, 0, &character, 1, bytes, sizeof bytes, nullptr, nullptr);
  return size > 0 ? static_cast<unsigned char>(bytes[0]) : 0x1B;
}

}  // namespace

bool is_terminal(int stream) {
  HANDLE handle = stream == kStandardInput    ? GetStdHandle(STD_INPUT_HANDLE)
                  : stream == kStandardOutput ? GetStdHandle(STD_OUTPUT_HANDLE)
                  : stream == kStandardError  ? GetStdHandle(STD_ERROR_HANDLE)
                                              : INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

KeyMode::KeyMode(int stream) : stream_(stream) {
  HANDLE input = console_input(stream);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return;
  saved_input = input;
  saved_mode = mode;
  SetConsoleCtrlHandler(restore_and_end, TRUE);
  // Keys one at a time, not shown; Ctrl-C arrives as a key.
  DWORD single_keys =
      mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  active_ = SetConsoleMode(input, single_keys) != 0;
  if (!active_) SetConsoleCtrlHandler(restore_and_end, FALSE);
}

KeyMode::~KeyMode() {
  if (!active_) return;
  SetConsoleMode(saved_input, saved_mode);
  SetConsoleCtrlHandler(restore_and_end, FALSE);
}

int read_key(int stream) {
  HANDLE input = console_input(stream);
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) return -1;
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (!key.bKeyDown || is_modifier(key.wVirtualKeyCode)) continue;
    return first_byte(key);
  }
}

}  // namespace quillbox::platform
