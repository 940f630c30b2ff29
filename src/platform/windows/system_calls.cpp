#define _CRT_RAND_S
#include "platform/windows/system_calls.h"

#include <stdlib.h>

#include "platform/platform.h"
#include "platform/standard_streams.h"
#include "platform/windows/final_path.h"
#include "platform/windows/held_file.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/writer_turn.h"

namespace quillbox::platform {
namespace {

const SystemCalls kRealCalls = {
    ::CreateFileW,
    ::ReadFile,
    ::WriteFile,
    ::FlushFileBuffers,
    ::GetFileInformationByHandle,
    ::GetFileInformationByHandleEx,
    ::SetFileInformationByHandle,
    ::NtSetInformationFile,
    ::GetVolumeInformationByHandleW,
    ::GetFinalPathNameByHandleW,
    ::GetSecurityInfo,
    ::SetSecurityInfo,
    ::DeleteFileW,
    ::SetFilePointerEx,
    ::GetConsoleMode,
    ::GetConsoleOutputCP,
    ::GetConsoleCP,
    ::WriteConsoleW,
};

SystemCalls current_calls = kRealCalls;

thread_local DWORD last_error_code = ERROR_SUCCESS;

int lock_wait_milliseconds = 10000;

// Another program (a virus scanner, an indexer, an editor) that holds the
// file is waited for this long in all before the open fails.
constexpr ULONGLONG kHeldFileWait = 2000;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int open_existing(const char* path, DWORD access) {
  std::wstring name = system_path(path == nullptr ? "" : path);
  if (name.empty()) {
    note_failure(ERROR_FILE_NOT_FOUND);
    return -1;
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
  auto open = [&] {
    handle = open_shared(name, access, false);
    return handle != INVALID_HANDLE_VALUE;
  };
  if (!look_past_writers(name, open)) return -1;
  // A device (NUL, the console, a pipe) is no profile, and reading one
  // could wait for input: refused at once.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    note_failure(ERROR_ACCESS_DENIED);
    return -1;
  }
  return descriptor_for(handle, name);
}

std::optional<FileStatus> status_from(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!calls().GetFileInformationByHandle(handle, &information)) {
    note_failure();
    return std::nullopt;
  }
  FileStatus status;
  status.device = information.dwVolumeSerialNumber;
  status.file =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  status.size =
      (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    status.kind = FileKind::directory;
  } else if (GetFileType(handle) == FILE_TYPE_DISK) {
    status.kind = FileKind::regular;
  }
  return status;
}

}  // namespace

HANDLE open_shared(const std::wstring& path, DWORD access, bool missing_may_pass) {
  const ULONGLONG give_up = GetTickCount64() + kHeldFileWait;
  DWORD pause = 1;
  for (;;) {
    HANDLE handle = calls().CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    DWORD error = GetLastError();
    bool passing = (missing_may_pass && error == ERROR_FILE_NOT_FOUND) ||
                   refusal_of(error, path, access) == Refusal::held;
    if (!passing || GetTickCount64() >= give_up) {
      note_failure(error);
      return INVALID_HANDLE_VALUE;
    }
    Sleep(pause);
    if (pause < 64) pause *= 2;
  }
}

SystemCalls& calls() {
  return current_calls;
}

const SystemCalls& real_calls() {
  return kRealCalls;
}

void note_failure() {
  last_error_code = GetLastError();
}

void note_failure(DWORD error) {
  last_error_code = error;
}

int open_for_reading(const char* path) {
  return open_existing(path, GENERIC_READ);
}

// Windows has no leases to wait out: another program that holds the file
// is waited for by open_shared, within its own bound.
int open_for_update(const char* path, long long) {
  int fd = open_existing(path, GENERIC_READ | GENERIC_WRITE);
  if (fd < 0) return fd;
  // A file marked read-only is not to be changed, also where the system
  // would let this process open it for writing (an administrator's).
  BY_HANDLE_FILE_INFORMATION information;
  if (!calls().GetFileInformationByHandle(handle_of(fd), &information)) {
    note_failure();
    close_fd(fd);
    return -1;
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    close_fd(fd);
    note_failure(ERROR_ACCESS_DENIED);
    return -1;
  }
  return fd;
}

ssize_t read_some(int fd, void* buffer, size_t count) {
  DWORD got = 0;
  DWORD asked = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
  if (calls().ReadFile(handle_of(fd), buffer, asked, &got, nullptr)) return got;
  DWORD error = GetLastError();
  // The writer of a pipe has closed it: the end of the input.
  if (error == ERROR_BROKEN_PIPE) return 0;
  note_failure(error);
  return -1;
}

bool write_all(int fd, const void* buffer, size_t count) {
  const char* bytes = static_cast<const char*>(buffer);
  // Standard output and standard error take the text in their reader's form.
  if (fd == kStandardOutput || fd == kStandardError) {
    if (write_to_stream(fd, std::string_view(bytes, count))) return true;
    note_failure();
    return false;
  }
  while (count > 0) {
    DWORD piece = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    DWORD put = 0;
    if (!calls().WriteFile(handle_of(fd), bytes, piece, &put, nullptr)) {
      note_failure();
      return false;
    }
    // Success with nothing written leaves no error of its own to report.
    if (put == 0) {
      note_failure(ERROR_WRITE_FAULT);
      return false;
    }
    bytes += put;
    count -= put;
  }
  return true;
}

bool rewind(int fd) {
  LARGE_INTEGER start{};
  if (calls().SetFilePointerEx(handle_of(fd), start, nullptr, FILE_BEGIN)) return true;
  note_failure();
  return false;
}

std::optional<FileStatus> status_of(int fd) {
  return status_from(handle_of(fd));
}

std::optional<FileStatus> status_of_path(const char* path) {
  std::wstring name = system_path(path == nullptr ? "" : path);
  if (name.empty()) {
    note_failure(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  // Opened for nothing but its attributes; directories too.
  HANDLE handle = calls().CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    note_failure();
    return std::nullopt;
  }
  std::optional<FileStatus> status = status_from(handle);
  CloseHandle(handle);
  return status;
}

bool names_a_device(const char*) {
  return false;
}

std::error_code last_error() {
  return {static_cast<int>(last_error_code), std::system_category()};
}

std::string error_text(std::error_code code) {
  if (code.category() != std::system_category()) return code.message();
  wchar_t* text = nullptr;
  DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code.value()), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = size > 0 ? utf8_from_wide(std::wstring_view(text, size))
                                : "error " + std::to_string(code.value());
  if (text != nullptr) LocalFree(text);
  // The system's sentences end with a full stop and a line end.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == '.' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason;
}

Failure last_failure() {
  switch (last_error_code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
      return Failure::missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NOT_SUPPORTED:
    case ERROR_DIRECTORY:
      return Failure::refused;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Failure::busy;
    default:
      return Failure::other;
  }
}

bool exists(const char* path) {
  std::wstring name = system_path(path == nullptr ? "" : path);
  if (name.empty()) {
    note_failure(ERROR_FILE_NOT_FOUND);
    return false;
  }
  return look_past_writers(name, [&name] {
    if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    note_failure();
    return false;
  });
}

bool close_fd(int fd) {
  return close_descriptor(fd);
}

bool sync(int fd) {
  if (calls().FlushFileBuffers(handle_of(fd))) return true;
  note_failure();
  return false;
}

void pause_milliseconds(long milliseconds) {
  Sleep(static_cast<DWORD>(milliseconds));
}

long long monotonic_milliseconds() {
  return static_cast<long long>(GetTickCount64());
}

int& lock_wait_limit() {
  return lock_wait_milliseconds;
}

bool lines_end_with_crlf() {
  return true;
}

bool random_bytes(void* buffer, std::size_t size) {
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    unsigned int bits = 0;
    if (rand_s(&bits) != 0) return false;
    for (int i = 0; i < 4 && size > 0; ++i, --size) {
      *bytes++ = static_cast<unsigned char>(bits >> (8 * i));
    }
  }
  return true;
}

}  // namespace quillbox::platform
