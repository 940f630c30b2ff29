#include "windows_faults.h"

#include "platform/platform.h"
#include "platform/windows/system_calls.h"

namespace quillbox::test {
namespace {

using platform::real_calls;

Fault fault;
long matching = 0;
bool no_hard_links = false;
std::vector<std::string> calls_made;

// Logs the call; true when it is to fail (its error then set).
bool fails(const char* name) {
  calls_made.emplace_back(name);
  if (fault.n == 0 || (!fault.call.empty() && fault.call != name)) return false;
  ++matching;
  bool failing = fault.lasting == Lasting::once ? matching == fault.n : matching >= fault.n;
  if (failing) SetLastError(fault.error);
  return failing;
}

HANDLE WINAPI create_file(LPCWSTR name, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE model) {
  if (fails("CreateFileW")) return INVALID_HANDLE_VALUE;
  return real_calls().CreateFileW(name, access, sharing, security, disposition, flags, model);
}

BOOL WINAPI read_file(HANDLE file, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED at) {
  if (fails("ReadFile")) return FALSE;
  return real_calls().ReadFile(file, buffer, count, got, at);
}

BOOL WINAPI write_file(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD put, LPOVERLAPPED at) {
  if (fails("WriteFile")) return FALSE;
  return real_calls().WriteFile(file, buffer, count, put, at);
}

BOOL WINAPI flush_file(HANDLE file) {
  if (fails("FlushFileBuffers")) return FALSE;
  return real_calls().FlushFileBuffers(file);
}

BOOL WINAPI file_information(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
  if (fails("GetFileInformationByHandle")) return FALSE;
  return real_calls().GetFileInformationByHandle(file, information);
}

BOOL WINAPI get_information(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information,
                            DWORD size) {
  if (fails("GetFileInformationByHandleEx")) return FALSE;
  return real_calls().GetFileInformationByHandleEx(file, kind, information, size);
}

BOOL WINAPI set_information(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information,
                            DWORD size) {
  if (fails("SetFileInformationByHandle")) return FALSE;
  return real_calls().SetFileInformationByHandle(file, kind, information, size);
}

NTSTATUS NTAPI set_native(HANDLE file, PIO_STATUS_BLOCK status, PVOID information, ULONG size,
                          FILE_INFORMATION_CLASS kind) {
  if (fails("NtSetInformationFile")) return status_for(fault.error);
  return real_calls().NtSetInformationFile(file, status, information, size, kind);
}

BOOL WINAPI volume_information(HANDLE file, LPWSTR volume_name, DWORD volume_name_size,
                               LPDWORD serial, LPDWORD longest_name, LPDWORD flags,
                               LPWSTR file_system, DWORD file_system_size) {
  if (fails("GetVolumeInformationByHandleW")) return FALSE;
  if (!real_calls().GetVolumeInformationByHandleW(file, volume_name, volume_name_size, serial,
                                                  longest_name, flags, file_system,
                                                  file_system_size)) {
    return FALSE;
  }
  if (no_hard_links) {
    if (flags != nullptr) *flags &= ~static_cast<DWORD>(FILE_SUPPORTS_HARD_LINKS);
    if (file_system != nullptr)
      lstrcpynW(file_system, L"FAT32", static_cast<int>(file_system_size));
  }
  return TRUE;
}

DWORD WINAPI final_path(HANDLE file, LPWSTR path, DWORD size, DWORD flags) {
  if (fails("GetFinalPathNameByHandleW")) return 0;
  return real_calls().GetFinalPathNameByHandleW(file, path, size, flags);
}

DWORD WINAPI get_security(HANDLE file, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner,
                          PSID* group, PACL* access_list, PACL* audit_list,
                          PSECURITY_DESCRIPTOR* descriptor) {
  if (fails("GetSecurityInfo")) return fault.error;
  return real_calls().GetSecurityInfo(file, type, what, owner, group, access_list, audit_list,
                                      descriptor);
}

DWORD WINAPI set_security(HANDLE file, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID owner,
                          PSID group, PACL access_list, PACL audit_list) {
  if (fails("SetSecurityInfo")) return fault.error;
  return real_calls().SetSecurityInfo(file, type, what, owner, group, access_list, audit_list);
}

BOOL WINAPI delete_file(LPCWSTR name) {
  if (fails("DeleteFileW")) return FALSE;
  return real_calls().DeleteFileW(name);
}

BOOL WINAPI set_pointer(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER position,
                        DWORD method) {
  if (fails("SetFilePointerEx")) return FALSE;
  return real_calls().SetFilePointerEx(file, distance, position, method);
}

}  // namespace

LONG status_for(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
      return static_cast<LONG>(0xC0000043);
    case ERROR_ACCESS_DENIED:
      return static_cast<LONG>(0xC0000022);
    case ERROR_DISK_FULL:
      return static_cast<LONG>(0xC000007F);
    case ERROR_NOT_SUPPORTED:
      return static_cast<LONG>(0xC00000BB);
    default:
      return static_cast<LONG>(0xC0000001);  // STATUS_UNSUCCESSFUL
  }
}

WindowsFaults::WindowsFaults() : lock_wait_limit_(platform::lock_wait_limit()) {
  platform::SystemCalls& table = platform::calls();
  table.CreateFileW = create_file;
  table.ReadFile = read_file;
  table.WriteFile = write_file;
  table.FlushFileBuffers = flush_file;
  table.GetFileInformationByHandle = file_information;
  table.GetFileInformationByHandleEx = get_information;
  table.SetFileInformationByHandle = set_information;
  table.NtSetInformationFile = set_native;
  table.GetVolumeInformationByHandleW = volume_information;
  table.GetFinalPathNameByHandleW = final_path;
  table.GetSecurityInfo = get_security;
  table.SetSecurityInfo = set_security;
  table.DeleteFileW = delete_file;
  table.SetFilePointerEx = set_pointer;
  arm(Fault{});
}

WindowsFaults::~WindowsFaults() {
  platform::calls() = platform::real_calls();
  platform::lock_wait_limit() = lock_wait_limit_;
  no_hard_links = false;
  fault = Fault{};
}

void WindowsFaults::arm(const Fault& next) {
  fault = next;
  matching = 0;
  calls_made.clear();
}

void WindowsFaults::pretend_no_hard_links(bool pretend) {
  no_hard_links = pretend;
}

const std::vector<std::string>& WindowsFaults::log() const {
  return calls_made;
}

}  // namespace quillbox::test
