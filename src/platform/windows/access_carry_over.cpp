#include "platform/access_carry_over.h"

#include <aclapi.h>

#include "platform/windows/system_calls.h"

namespace quillbox {
namespace {

// The file's attributes that say how it is shown and kept (hidden,
// system, archive, not indexed); a replaced profile keeps them.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool carry_over_attributes(HANDLE from, HANDLE to) {
  FILE_BASIC_INFO old{};
  FILE_BASIC_INFO now{};
  if (!GetFileInformationByHandleEx(from, FileBasicInfo, &old, sizeof old)) return false;
  if (!GetFileInformationByHandleEx(to, FileBasicInfo, &now, sizeof now)) return false;
  DWORD wanted = (now.FileAttributes & ~kKeptAttributes) | (old.FileAttributes & kKeptAttributes);
  if (wanted == now.FileAttributes) return true;
  FILE_BASIC_INFO change{};
  change.FileAttributes = wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted;
  return SetFileInformationByHandle(to, FileBasicInfo, &change, sizeof change) != 0;
}

// The access list, with its protection from the folder's: the new file
// grants exactly what the profile granted.
bool carry_over_access_list(HANDLE from, HANDLE to) {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  bool ok = GetSecurityDescriptorControl(descriptor, &control, &revision) != 0;
  if (ok) {
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
    what |= (control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                               : UNPROTECTED_DACL_SECURITY_INFORMATION;
    ok =
        SetSecurityInfo(to, SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
  }
  LocalFree(descriptor);
  return ok;
}

}  // namespace

bool carry_over_access(int from, int to) {
  HANDLE old = platform::handle_of(from);
  HANDLE now = platform::handle_of(to);
  return carry_over_attributes(old, now) && carry_over_access_list(old, now);
}

}  // namespace quillbox
