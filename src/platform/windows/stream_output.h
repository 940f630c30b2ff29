// UTF-8 text written to a standard stream in the form that its reader
// takes, so that a console shows the characters and a program that reads a
// pipe or file as the console's text (cmd's "set /p", PowerShell) gets them.
#pragma once

#include <windows.h>

#include <string_view>

namespace quillbox::platform {

enum class StreamForm {
  console,    // UTF-16 through WriteConsoleW
  code_page,  // bytes in a code page that is not UTF-8
  utf8,       // the bytes as they are
};

struct StreamTarget {
  StreamForm form;
  UINT code_page;  // the console's output code page; 0 without a console
};

// What the handle takes: a console takes UTF-16; a pipe or a file takes the
// console's output code page, and UTF-8 where that is UTF-8 or the process
// has no console.
StreamTarget target_of(HANDLE handle);

// Writes text, UTF-8, to the standard stream (kStandardOutput or
// kStandardError) whose handle is given, in the form target_of tells. A
// character that text cuts short at its end is held and goes out with the
// next write to the stream. False on failure, with the system's last error.
bool write_standard_text(int stream, HANDLE handle, std::string_view text);

}  // namespace quillbox::platform
