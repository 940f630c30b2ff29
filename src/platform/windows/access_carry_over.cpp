#include "platform/access_carry_over.h"

#include "platform/windows/system_calls.h"

namespace quillbox {
namespace {

// The file's attributes that say how it is shown and kept (hidden, system,
// not indexed); a replaced profile keeps them.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The kept attributes, the archive mark (the contents changed, so backups
// take the file again) and the profile's creation time. The private file's
// own mark (hidden) goes unless the profile has it.
bool carry_over_attributes(HANDLE from, HANDLE to) {
  const platform::SystemCalls& call = platform::calls();
  FILE_BASIC_INFO old{};
  FILE_BASIC_INFO now{};
  if (!call.GetFileInformationByHandleEx(from, FileBasicInfo, &old, sizeof old) ||
      !call.GetFileInformationByHandleEx(to, FileBasicInfo, &now, sizeof now)) {
    platform::note_failure();
    return false;
  }
  FILE_BASIC_INFO change{};  // times of 0 stay as they are
  change.CreationTime = old.CreationTime;
  change.FileAttributes = (now.FileAttributes & ~(kKeptAttributes | FILE_ATTRIBUTE_NORMAL)) |
                          (old.FileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
  if (call.SetFileInformationByHandle(to, FileBasicInfo, &change, sizeof change)) return true;
  platform::note_failure();
  return false;
}

// The access list, with its protection from the folder's: the new file
// grants exactly what the profile granted. The owner too where this process
// may give the file to it; otherwise the file stays this process's, as a
// file it creates would.
bool carry_over_security(HANDLE from, HANDLE to) {
  const platform::SystemCalls& call = platform::calls();
  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = call.GetSecurityInfo(from, SE_FILE_OBJECT,
                                     OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                     nullptr, &list, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) {
    platform::note_failure(error);
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!GetSecurityDescriptorControl(descriptor, &control, &revision)) {
    platform::note_failure();
    LocalFree(descriptor);
    return false;
  }
  if (owner != nullptr) {
    call.SetSecurityInfo(to, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner, nullptr, nullptr,
                         nullptr);
  }
  SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
  what |= (control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                             : UNPROTECTED_DACL_SECURITY_INFORMATION;
  error = call.SetSecurityInfo(to, SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr);
  LocalFree(descriptor);
  if (error == ERROR_SUCCESS) return true;
  platform::note_failure(error);
  return false;
}

}  // namespace

CarriedAccess carry_over_access(int from, int to) {
  HANDLE old = platform::handle_of(from);
  HANDLE now = platform::handle_of(to);
  bool carried = carry_over_attributes(old, now) && carry_over_security(old, now);
  return {carried ? CarriedAccess::Outcome::carried : CarriedAccess::Outcome::failed, {}};
}

}  // namespace quillbox
