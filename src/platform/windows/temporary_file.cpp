#include "platform/temporary_file.h"

#include "platform/temporary_name.h"
#include "platform/windows/final_path.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_text.h"

namespace quillbox {
namespace {

constexpr int kMostNameTries = 100;

// Another program that holds the profile (a virus scanner, an indexer) is
// waited for this long in all before the replacement gives up.
constexpr ULONGLONG kHeldFileWait = 2000;

std::wstring path_in(int directory, const std::string& name) {
  std::wstring folder = platform::file_path(directory);
  if (folder.empty()) return {};
  return platform::joined(folder, name);
}

bool held_by_another_program(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

enum class Step { done, wait, failed };

// Puts the file at `from` in the place of the profile at `to` with
// ReplaceFileW, which keeps the profile's attributes and security even
// where the profile is open elsewhere.
Step replace_with_replace_file(const std::wstring& from, const std::wstring& to) {
  const platform::SystemCalls& call = platform::calls();
  if (call.ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr)) {
    return Step::done;
  }
  DWORD error = GetLastError();
  // The profile is gone and the new contents still have their own name:
  // they take the profile's name now.
  if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
    if (call.MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return Step::done;
    error = GetLastError();
  }
  platform::note_failure(error);
  return held_by_another_program(error) ? Step::wait : Step::failed;
}

// One try at putting the file at `from` in the place of the profile at
// `to`: a rename that replaces, one step, so that readers see the old
// contents or the new at every moment (the access was carried over
// already). Windows refuses it while another program holds the profile
// open; that is waited for, and only the last try hands the replacement to
// ReplaceFileW, which manages it then but not in one step.
Step replace_once(const std::wstring& from, const std::wstring& to, bool last_try) {
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (platform::calls().MoveFileExW(from.c_str(), to.c_str(), flags)) return Step::done;
  DWORD error = GetLastError();
  if (!held_by_another_program(error)) {
    platform::note_failure(error);
    return Step::failed;
  }
  if (last_try) return replace_with_replace_file(from, to);
  platform::note_failure(error);
  return Step::wait;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  fd_.close();
  forget_name();
}

void TemporaryFile::forget_name() {
  if (name_.empty()) return;
  std::wstring path = path_in(directory_, name_);
  if (!path.empty()) platform::calls().DeleteFileW(path.c_str());
  record_.forget();
  name_.clear();
}

bool TemporaryFile::create_in(int directory, NewFileAccess access) {
  directory_ = directory;
  access_ = access;
  return create_named();
}

bool TemporaryFile::create_named() {
  std::wstring folder = platform::file_path(directory_);
  if (folder.empty()) return false;
  for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
    std::string name;
    if (!random_temporary_name(name)) return false;
    std::wstring path = platform::joined(folder, name);
    // Recorded first: Ctrl-C may come the moment the file exists.
    if (!record_.record(directory_, name.c_str())) return false;
    HANDLE handle = platform::calls().CreateFileW(
        path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC,
        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      record_.forget();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      platform::note_failure(error);
      return false;
    }
    int fd = platform::descriptor_for(handle, path);
    if (fd < 0) {
      platform::calls().DeleteFileW(path.c_str());
      record_.forget();
      return false;
    }
    fd_ = platform::FileDescriptor(fd);
    name_ = name;
    return kept_recorded();
  }
  return false;
}

Placement TemporaryFile::replace(const std::string& name) {
  // A close can be the first to report that the bytes did not reach the disk.
  if (name_.empty() || !fd_.close()) return Placement::failed;
  std::wstring from = path_in(directory_, name_);
  std::wstring to = path_in(directory_, name);
  if (from.empty() || to.empty()) return Placement::failed;
  const ULONGLONG give_up = GetTickCount64() + kHeldFileWait;
  DWORD pause = 1;
  for (;;) {
    Step step = replace_once(from, to, GetTickCount64() >= give_up);
    if (step == Step::done) break;
    if (step == Step::failed || GetTickCount64() >= give_up) return Placement::failed;
    Sleep(pause);
    if (pause < 64) pause *= 2;
  }
  record_.forget();
  name_.clear();
  return Placement::placed;
}

// A clean-up that came while the file was being made may have found no file
// yet: the file goes again, and so does the write.
bool TemporaryFile::kept_recorded() {
  if (record_.created()) return true;
  forget_name();
  return false;
}

Placement TemporaryFile::place_new(const std::string& name, long long) {
  if (name_.empty() || !fd_.close()) return Placement::failed;
  std::wstring from = path_in(directory_, name_);
  std::wstring to = path_in(directory_, name);
  if (from.empty() || to.empty()) return Placement::failed;
  // A rename that does not replace: it fails when the name is taken.
  if (platform::calls().MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    record_.forget();
    name_.clear();
    return Placement::placed;
  }
  DWORD error = GetLastError();
  platform::note_failure(error);
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Placement::name_taken;
  return Placement::failed;
}

}  // namespace quillbox
