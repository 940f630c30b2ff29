// The private file of a write on Windows: hidden, shared with nobody, and
// deleted by the system when its handle closes, also when the process
// dies. It takes the profile's name through its handle in one step: a
// second name (a hard link) that replaces the profile, after which the
// close takes its own name away; on a volume without hard links (FAT,
// exFAT), a rename.
#include "platform/temporary_file.h"

#include <algorithm>
#include <optional>

#include "platform/temporary_name.h"
#include "platform/windows/final_path.h"
#include "platform/windows/handle_naming.h"
#include "platform/windows/held_file.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_text.h"

namespace quillbox {
namespace {

constexpr int kMostNameTries = 100;

// Writing, renaming, and giving the file the profile's access and owner.
constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC | WRITE_OWNER;

// How the system deletes the file that is not placed.
enum class Removal {
  on_close,  // opened delete-on-close; placed by a hard link
  marked,    // marked for deletion; placed by a rename, the mark taken away first
};

// The volume of the folder open on `folder` decides: a hard link where it
// has them (Wine names its volumes NTFS without saying so). Absent when the
// system cannot tell.
std::optional<Removal> removal_in(HANDLE folder) {
  DWORD flags = 0;
  wchar_t file_system[MAX_PATH + 1] = {};
  if (!platform::calls().GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, &flags,
                                                       file_system, MAX_PATH + 1)) {
    platform::note_failure();
    return std::nullopt;
  }
  bool links = (flags & FILE_SUPPORTS_HARD_LINKS) != 0 || lstrcmpiW(file_system, L"NTFS") == 0;
  return links ? Removal::on_close : Removal::marked;
}

HANDLE create_private(const std::wstring& path, Removal removal) {
  DWORD flags =
      FILE_ATTRIBUTE_HIDDEN | (removal == Removal::on_close ? FILE_FLAG_DELETE_ON_CLOSE : 0);
  const platform::SystemCalls& call = platform::calls();
  HANDLE file = call.CreateFileW(path.c_str(), kAccess, 0, nullptr, CREATE_NEW, flags, nullptr);
  // Where new files in the folder may not be given away, the owner stays
  // this process's.
  if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) return file;
  return call.CreateFileW(path.c_str(), kAccess & ~WRITE_OWNER, 0, nullptr, CREATE_NEW, flags,
                          nullptr);
}

enum class NameStep { done, refused, mark_lost };

struct NamingResult {
  NameStep naming = NameStep::refused;
  DWORD error = ERROR_SUCCESS;
};

// One try at giving the file open on `file` the name `name` in the folder
// open on `folder`.
NamingResult name_file(HANDLE file, HANDLE folder, const std::wstring& name, Removal removal,
                       platform::Existing existing) {
  if (removal == Removal::on_close) {
    DWORD error = platform::link_by_handle(file, folder, name, existing);
    return {error == ERROR_SUCCESS ? NameStep::done : NameStep::refused, error};
  }
  // A file still marked would be deleted under its new name.
  if (!platform::mark_for_deletion(file, false)) return {NameStep::refused, GetLastError()};
  DWORD error = platform::rename_by_handle(file, folder, name, existing);
  if (error == ERROR_SUCCESS) return {NameStep::done, error};
  if (!platform::mark_for_deletion(file, true)) return {NameStep::mark_lost, error};
  return {NameStep::refused, error};
}

// A new profile is shown as any new file is (the private file was hidden),
// and marked for backups.
bool show_as_new_file(HANDLE file) {
  FILE_BASIC_INFO basic{};
  if (!platform::calls().GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
    platform::note_failure();
    return false;
  }
  FILE_BASIC_INFO change{};  // times of 0 stay as they are
  change.FileAttributes =
      (basic.FileAttributes & ~(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NORMAL)) |
      FILE_ATTRIBUTE_ARCHIVE;
  if (platform::calls().SetFileInformationByHandle(file, FileBasicInfo, &change, sizeof change)) {
    return true;
  }
  platform::note_failure();
  return false;
}

std::wstring path_in(int directory, const std::string& name) {
  std::wstring folder = platform::file_path(directory);
  if (folder.empty()) return {};
  return platform::joined(folder, name);
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  // The system deletes the file with its last handle.
  fd_.close();
}

void TemporaryFile::forget_name() {
  // A file whose mark for deletion could not be put back: deleted by its
  // name once it is closed.
  std::wstring path = path_in(directory_, name_);
  fd_.close();
  if (!path.empty()) platform::calls().DeleteFileW(path.c_str());
  name_.clear();
}

bool TemporaryFile::create_in(int directory, NewFileAccess access, long long deadline) {
  directory_ = directory;
  access_ = access;
  deadline_ = deadline;
  return create_named();
}

bool TemporaryFile::create_named() {
  std::wstring folder = platform::file_path(directory_);
  if (folder.empty()) return false;
  std::optional<Removal> removal = removal_in(platform::handle_of(directory_));
  if (!removal) return false;
  for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
    std::string name;
    if (!random_temporary_name(name)) return false;
    std::wstring path = platform::joined(folder, name);
    HANDLE handle = create_private(path, *removal);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      platform::note_failure(error);
      return false;
    }
    if (*removal == Removal::marked && !platform::mark_for_deletion(handle, true)) {
      platform::note_failure();
      CloseHandle(handle);
      platform::calls().DeleteFileW(path.c_str());
      return false;
    }
    fd_ = platform::FileDescriptor(platform::descriptor_for(handle, path));
    name_ = name;
    return true;
  }
  return false;
}

// Another program that holds the profile open (a virus scanner, an indexer)
// blocks the replacement on most systems: it is waited for until the
// deadline, with a bounded back-off, and every try is a whole one.
Placement TemporaryFile::replace(const std::string& name, long long deadline) {
  if (name_.empty() || !fd_.is_open()) return Placement::failed;
  std::optional<Removal> removal = removal_in(platform::handle_of(directory_));
  std::wstring target = path_in(directory_, name);
  if (!removal || target.empty()) return Placement::failed;
  const std::wstring wide_name = platform::wide_from_utf8(name);
  DWORD pause = 1;
  for (;;) {
    NamingResult result = name_file(platform::handle_of(fd_.get()), platform::handle_of(directory_),
                                    wide_name, *removal, platform::Existing::replaced);
    if (result.naming == NameStep::done) break;
    platform::note_failure(result.error);
    if (result.naming == NameStep::mark_lost) {
      forget_name();
      return Placement::failed;
    }
    if (platform::refusal_of(result.error, target, DELETE) != platform::Refusal::held) {
      return Placement::failed;
    }
    long long left = deadline - platform::monotonic_milliseconds();
    if (left <= 0) {
      // The holder's reason, not the system's words for the last refusal.
      platform::note_failure(ERROR_SHARING_VIOLATION);
      return Placement::failed;
    }
    Sleep(static_cast<DWORD>(std::min<long long>(pause, left)));
    if (pause < 64) pause *= 2;
  }
  // The profile's name is the file's now; the close takes the private name
  // away (the bytes were flushed before).
  fd_.close();
  name_.clear();
  return Placement::placed;
}

Placement TemporaryFile::place_new(const std::string& name, long long) {
  if (name_.empty() || !fd_.is_open()) return Placement::failed;
  if (access_ == NewFileAccess::as_new_file && !show_as_new_file(platform::handle_of(fd_.get()))) {
    return Placement::failed;
  }
  std::optional<Removal> removal = removal_in(platform::handle_of(directory_));
  if (!removal) return Placement::failed;
  // A link or rename that does not replace: it fails when the name is taken.
  NamingResult result =
      name_file(platform::handle_of(fd_.get()), platform::handle_of(directory_),
                platform::wide_from_utf8(name), *removal, platform::Existing::kept);
  if (result.naming == NameStep::done) {
    fd_.close();
    name_.clear();
    return Placement::placed;
  }
  platform::note_failure(result.error);
  if (result.naming == NameStep::mark_lost) forget_name();
  if (result.error == ERROR_ALREADY_EXISTS || result.error == ERROR_FILE_EXISTS) {
    return Placement::name_taken;
  }
  return Placement::failed;
}

}  // namespace quillbox
