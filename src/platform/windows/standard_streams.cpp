#include "platform/standard_streams.h"

#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/stream_output.h"
#include "platform/windows/stream_text.h"
#include "platform/windows/system_calls.h"

namespace quillbox::platform {
namespace {

HANDLE stream_handle(int stream) {
  switch (stream) {
    case kStandardInput:
      return GetStdHandle(STD_INPUT_HANDLE);
    case kStandardOutput:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case kStandardError:
      return GetStdHandle(STD_ERROR_HANDLE);
    default:
      return INVALID_HANDLE_VALUE;
  }
}

}  // namespace

void hold_closed_standard_streams() {
  // The standard streams are reached through their handles, never through
  // descriptor numbers that a file opened later could take.
}

std::string_view line_end() {
  return "\r\n";
}

bool write_to_stream(int stream, std::string_view text) {
  if (stream != kStandardOutput && stream != kStandardError) return false;
  HANDLE handle = stream_handle(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return write_standard_text(stream, handle, text);
}

std::ptrdiff_t read_from_stream(int stream, char* buffer, std::size_t size) {
  DWORD got = 0;
  DWORD asked = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (ReadFile(stream_handle(stream), buffer, asked, &got, nullptr)) return got;
  // A pipe whose writer has gone: the end of the input.
  if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
  return -1;
}

std::string text_from_standard_input(std::string bytes) {
  // As target_of: the code page is 0 exactly when the process has no console.
  const UINT code_page = calls().GetConsoleCP();
  if (code_page == 0 || code_page == CP_UTF8) return bytes;
  return utf8_of_code_page_text(bytes, code_page);
}

bool can_unread(int stream) {
  return GetFileType(stream_handle(stream)) == FILE_TYPE_DISK;
}

bool unread(int stream, std::size_t count) {
  LARGE_INTEGER back{};
  back.QuadPart = -static_cast<LONGLONG>(count);
  return SetFilePointerEx(stream_handle(stream), back, nullptr, FILE_CURRENT) != 0;
}

std::string StreamWriter::failure_reason() const {
  return failed_ ? error_text({error_, std::system_category()}) : "";
}

void StreamWriter::write_now(std::string_view text) {
  if (write_to_stream(stream_, text)) return;
  failed_ = true;
  error_ = static_cast<int>(GetLastError());
}

}  // namespace quillbox::platform
