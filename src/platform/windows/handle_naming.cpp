#include "platform/windows/handle_naming.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/windows/system_calls.h"

namespace quillbox::platform {
namespace {

// The native call's classes by number: the headers lack most of them. A
// number beyond the enumeration's range is copied into it, not converted.
// The native call, unlike SetFileInformationByHandle under Wine, takes a
// name relative to a folder's handle for the rename too.
FILE_INFORMATION_CLASS native_class(int number) {
  FILE_INFORMATION_CLASS kind;
  static_assert(sizeof kind == sizeof number);
  std::memcpy(&kind, &number, sizeof kind);
  return kind;
}

constexpr int kFileRenameInformation = 10;
constexpr int kFileLinkInformation = 11;
constexpr int kFileRenameInformationEx = 65;
constexpr int kFileLinkInformationEx = 72;

constexpr ULONG kReplaceIfExists = 0x1;  // FILE_LINK_ / FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr ULONG kPosixSemantics = 0x2;   // FILE_LINK_ / FILE_RENAME_FLAG_POSIX_SEMANTICS

// FILE_LINK_INFORMATION has the layout of FILE_RENAME_INFO: the flags
// (for the classes without flags, the byte ReplaceIfExists), the folder the
// name is in, the name's length in bytes and the name, not terminated.
std::vector<unsigned char> naming_information(HANDLE folder, const std::wstring& name, ULONG flags,
                                              Existing existing) {
  const std::size_t name_bytes = name.size() * sizeof(wchar_t);
  const std::size_t name_at = offsetof(FILE_RENAME_INFO, FileName);
  std::vector<unsigned char> buffer(
      std::max(sizeof(FILE_RENAME_INFO), name_at + name_bytes + sizeof(wchar_t)), 0);
  FILE_RENAME_INFO* information = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  if (flags != 0) {
    information->Flags = flags;
  } else {
    information->ReplaceIfExists = existing == Existing::replaced;
  }
  information->RootDirectory = folder;
  information->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(buffer.data() + name_at, name.data(), name_bytes);
  return buffer;
}

// An information class that this system does not know.
bool unknown_class(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

DWORD set_native(HANDLE file, std::vector<unsigned char>& information, int kind) {
  IO_STATUS_BLOCK status{};
  NTSTATUS result =
      calls().NtSetInformationFile(file, &status, information.data(),
                                   static_cast<ULONG>(information.size()), native_class(kind));
  return result >= 0 ? ERROR_SUCCESS : RtlNtStatusToDosError(result);
}

}  // namespace

DWORD link_by_handle(HANDLE file, HANDLE folder, const std::wstring& name, Existing existing) {
  if (existing == Existing::replaced) {
    std::vector<unsigned char> posix =
        naming_information(folder, name, kReplaceIfExists | kPosixSemantics, existing);
    DWORD error = set_native(file, posix, kFileLinkInformationEx);
    if (!unknown_class(error)) return error;
  }
  std::vector<unsigned char> plain = naming_information(folder, name, 0, existing);
  return set_native(file, plain, kFileLinkInformation);
}

DWORD rename_by_handle(HANDLE file, HANDLE folder, const std::wstring& name, Existing existing) {
  if (existing == Existing::replaced) {
    std::vector<unsigned char> posix =
        naming_information(folder, name, kReplaceIfExists | kPosixSemantics, existing);
    DWORD error = set_native(file, posix, kFileRenameInformationEx);
    if (!unknown_class(error)) return error;
  }
  std::vector<unsigned char> plain = naming_information(folder, name, 0, existing);
  return set_native(file, plain, kFileRenameInformation);
}

bool mark_for_deletion(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return calls().SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                            sizeof disposition) != 0;
}

}  // namespace quillbox::platform
