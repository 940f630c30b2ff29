#include "platform/windows/stream_output.h"

#include <mutex>
#include <string>

#include "platform/windows/stream_text.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/utf8_sequences.h"

namespace quillbox::platform {
namespace {

// Text is converted this many bytes at a time, so that a large value costs
// little memory beyond itself.
constexpr std::size_t kConversionPiece = 64 * 1024;

// WriteConsoleW takes at most this many UTF-16 units at a time everywhere.
constexpr std::size_t kConsolePiece = 8 * 1024;

// The bytes of a character that the last write to the stream cut short.
struct HeldCharacter {
  std::mutex lock;
  std::string bytes;
};

HeldCharacter held[3];

bool write_bytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD piece = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD put = 0;
    if (!calls().WriteFile(handle, bytes.data(), piece, &put, nullptr)) return false;
    if (put == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(put);
  }
  return true;
}

bool write_console(HANDLE handle, std::wstring_view text) {
  while (!text.empty()) {
    std::size_t piece = text.size() < kConsolePiece ? text.size() : kConsolePiece;
    // A surrogate pair stays in one piece.
    if (piece < text.size() && IS_HIGH_SURROGATE(text[piece - 1])) --piece;
    DWORD put = 0;
    if (!calls().WriteConsoleW(handle, text.data(), static_cast<DWORD>(piece), &put, nullptr)) {
      return false;
    }
    if (put == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    text.remove_prefix(put);
  }
  return true;
}

// Writes whole characters (and bytes that begin none) in the target's form.
bool write_converted(HANDLE handle, const StreamTarget& target, std::string_view text) {
  if (text.empty()) return true;
  if (target.form == StreamForm::console) {
    return write_console(handle, console_text(text, target.code_page));
  }
  return write_bytes(handle, code_page_text(text, target.code_page));
}

// Converts text piece by piece after the held bytes; the bytes of a
// character cut short at the end are held again.
bool write_through_conversion(HANDLE handle, const StreamTarget& target, std::string& held_bytes,
                              std::string_view text) {
  std::string pending = std::move(held_bytes);
  held_bytes.clear();
  while (!text.empty()) {
    const std::size_t take = text.size() < kConversionPiece ? text.size() : kConversionPiece;
    pending.append(text.substr(0, take));
    text.remove_prefix(take);
    const std::size_t whole = pending.size() - cut_tail(pending);
    if (!write_converted(handle, target, std::string_view(pending).substr(0, whole))) {
      return false;
    }
    pending.erase(0, whole);
  }
  held_bytes = std::move(pending);
  return true;
}

}  // namespace

StreamTarget target_of(HANDLE handle) {
  // The console's output code page is 0 exactly when the process has no
  // console. GetConsoleWindow cannot tell: a console without a window (a
  // process started with CREATE_NO_WINDOW) has none.
  const UINT code_page = calls().GetConsoleOutputCP();
  DWORD mode = 0;
  if (calls().GetConsoleMode(handle, &mode)) return {StreamForm::console, code_page};
  if (code_page == 0 || code_page == CP_UTF8) return {StreamForm::utf8, code_page};
  return {StreamForm::code_page, code_page};
}

bool write_standard_text(int stream, HANDLE handle, std::string_view text) {
  HeldCharacter& character = held[stream];
  const std::lock_guard<std::mutex> locked(character.lock);
  const StreamTarget target = target_of(handle);
  if (target.form != StreamForm::utf8) {
    return write_through_conversion(handle, target, character.bytes, text);
  }
  // Bytes go out as they are, held ones first (the stream took another
  // form before).
  const std::string before = std::move(character.bytes);
  character.bytes.clear();
  return write_bytes(handle, before) && write_bytes(handle, text);
}

}  // namespace quillbox::platform
