// The Windows calls behind the platform module, held in one table so that a
// test can make any of them fail.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>
#include <winternl.h>

#include <string>

#include "platform/windows/writer_lock.h"

namespace quillbox::platform {

struct SystemCalls {
  HANDLE(WINAPI* CreateFileW)
  (LPCWSTR name, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD disposition,
   DWORD flags, HANDLE model);
  BOOL(WINAPI* ReadFile)(HANDLE file, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED at);
  BOOL(WINAPI* WriteFile)
  (HANDLE file, LPCVOID buffer, DWORD count, LPDWORD put, LPOVERLAPPED at);
  BOOL(WINAPI* FlushFileBuffers)(HANDLE file);
  BOOL(WINAPI* GetFileInformationByHandle)(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);
  BOOL(WINAPI* GetFileInformationByHandleEx)
  (HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size);
  // The delete disposition and the basic information (attributes, times).
  BOOL(WINAPI* SetFileInformationByHandle)
  (HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size);
  // Names an open file: a hard link, which Win32 has no call for, and a
  // rename relative to a folder's handle.
  NTSTATUS(NTAPI* NtSetInformationFile)
  (HANDLE file, PIO_STATUS_BLOCK status, PVOID information, ULONG size,
   FILE_INFORMATION_CLASS kind);
  BOOL(WINAPI* GetVolumeInformationByHandleW)
  (HANDLE file, LPWSTR volume_name, DWORD volume_name_size, LPDWORD serial, LPDWORD longest_name,
   LPDWORD flags, LPWSTR file_system, DWORD file_system_size);
  DWORD(WINAPI* GetFinalPathNameByHandleW)(HANDLE file, LPWSTR path, DWORD size, DWORD flags);
  DWORD(WINAPI* GetSecurityInfo)
  (HANDLE file, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner, PSID* group,
   PACL* access_list, PACL* audit_list, PSECURITY_DESCRIPTOR* descriptor);
  DWORD(WINAPI* SetSecurityInfo)
  (HANDLE file, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID owner, PSID group,
   PACL access_list, PACL audit_list);
  BOOL(WINAPI* DeleteFileW)(LPCWSTR name);
  BOOL(WINAPI* SetFilePointerEx)
  (HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER position, DWORD method);
  // The console, for the standard streams.
  BOOL(WINAPI* GetConsoleMode)(HANDLE console, LPDWORD mode);
  UINT(WINAPI* GetConsoleOutputCP)();
  UINT(WINAPI* GetConsoleCP)();
  BOOL(WINAPI* WriteConsoleW)
  (HANDLE console, const VOID* text, DWORD count, LPDWORD put, LPVOID reserved);
};

// The table in force; starts with the real calls.
SystemCalls& calls();

// The real calls, for a test that wants to restore them.
const SystemCalls& real_calls();

// The handle behind a descriptor of this module (0 to 2: the standard
// streams'); INVALID_HANDLE_VALUE when there is none.
HANDLE handle_of(int fd);

// A descriptor that owns handle (closing it closes the handle), opened by
// the system path `path`.
int descriptor_for(HANDLE handle, const std::wstring& path);

// The system path by which the descriptor's file was opened; empty when
// there is none.
std::wstring opened_path(int fd);

// Gives the descriptor a held lock, let go when the descriptor is closed
// (from whichever thread closes it).
void attach_lock(int fd, HeldLock lock);

// Closes the file of the descriptor now but keeps its lock until the
// descriptor itself is closed.
void close_file_only(int fd);

// Gives the descriptor another handle of its file (its old one closed).
void replace_file(int fd, HANDLE file);

// Opens the file at the system path `path` as open_for_reading and
// open_for_update do (access: GENERIC_READ, with GENERIC_WRITE for update),
// waiting for another program that holds it; INVALID_HANDLE_VALUE on
// failure. With `missing_may_pass`, a name that is missing for a moment is
// waited for too.
HANDLE open_shared(const std::wstring& path, DWORD access, bool missing_may_pass);

// Closes the descriptor: its file and its lock; false when closing the
// file reported an error.
bool close_descriptor(int fd);

// Records the calling thread's last error as the module's last failure.
void note_failure();

// Records error as the module's last failure.
void note_failure(DWORD error);

}  // namespace quillbox::platform
