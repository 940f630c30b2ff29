#include "platform/windows/lock_name.h"

#include <cstdint>
#include <cwchar>
#include <optional>

#include "platform/windows/final_path.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/writer_turn.h"

namespace quillbox::platform {
namespace {

// The folder's identity: its volume and its 128-bit file ID (ReFS needs
// all of it; NTFS gives the 64-bit file index in the low half).
struct FolderIdentity {
  std::uint64_t volume = 0;
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

std::uint64_t half_of(const FILE_ID_128& id, int half) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | id.Identifier[half * 8 + 7 - i];
  return value;
}

std::optional<FolderIdentity> identity_of_folder(const std::wstring& folder) {
  HANDLE handle = calls().CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    note_failure();
    return std::nullopt;
  }
  FolderIdentity identity;
  FILE_ID_INFO id{};
  BY_HANDLE_FILE_INFORMATION information{};
  bool known = true;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    identity = {id.VolumeSerialNumber, half_of(id.FileId, 1), half_of(id.FileId, 0)};
  } else if (calls().GetFileInformationByHandle(handle, &information)) {
    // Systems before Windows 8 know the 64-bit index alone.
    identity.volume = information.dwVolumeSerialNumber;
    identity.low =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  } else {
    note_failure();
    known = false;
  }
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return identity;
}

// The name that the folder's entry has, whatever name the path gives it
// (its 8.3 short name, say). The entry may be missing for a moment while
// another writer puts its file under the name: that writer is waited for.
std::optional<std::wstring> long_name_of(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  auto find = [&] {
    HANDLE search =
        FindFirstFileExW(path.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
      note_failure();
      return false;
    }
    FindClose(search);
    return true;
  };
  if (!look_past_writers(path, find)) return std::nullopt;
  return std::wstring(entry.cFileName);
}

// The profile's folder and its name there: from the path by which the
// system knows the open file, whose last part is its long name; where
// the system cannot tell that (Wine, for long paths), from the path it
// was opened by, whose last part may be any spelling of the name.
std::optional<PathParts> place_of(int fd) {
  std::wstring final = final_path(handle_of(fd));
  if (!final.empty()) return split_path(final);
  std::wstring opened = opened_path(fd);
  std::optional<PathParts> parts = split_path(opened);
  if (!parts) return std::nullopt;
  std::optional<std::wstring> name = long_name_of(opened);
  if (!name) return std::nullopt;
  parts->name = *name;
  return parts;
}

// The name in upper case by the invariant locale: names that differ in
// case alone name one file.
std::optional<std::wstring> upper_case(const std::wstring& name) {
  const int size = static_cast<int>(name.size());
  int needed = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), size, nullptr, 0,
                             nullptr, nullptr, 0);
  if (needed <= 0) {
    note_failure();
    return std::nullopt;
  }
  std::wstring upper(static_cast<std::size_t>(needed), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), size, upper.data(), needed,
                nullptr, nullptr, 0);
  return upper;
}

// FNV-1a over the UTF-16 units: two names that share a hash only make
// their writers take turns.
std::uint64_t hash_of(const std::wstring& text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (wchar_t c : text) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// The lock's name for a profile in that folder with that name there.
std::wstring lock_name_in(const PathParts& place) {
  std::optional<FolderIdentity> folder = identity_of_folder(place.folder);
  if (!folder) return {};
  std::optional<std::wstring> name = upper_case(place.name);
  if (!name) return {};
  wchar_t text[96];
  swprintf(text, 96, L"Local\\quillbox-lock-%016llx-%016llx%016llx-%016llx",
           static_cast<unsigned long long>(folder->volume),
           static_cast<unsigned long long>(folder->high),
           static_cast<unsigned long long>(folder->low),
           static_cast<unsigned long long>(hash_of(*name)));
  return text;
}

}  // namespace

std::wstring lock_name(int fd) {
  std::optional<PathParts> place = place_of(fd);
  if (!place) return {};
  return lock_name_in(*place);
}

std::wstring lock_name_of_path(const std::wstring& path) {
  std::optional<PathParts> place = split_path(path);
  if (!place) {
    note_failure(ERROR_FILE_NOT_FOUND);
    return {};
  }
  return lock_name_in(*place);
}

}  // namespace quillbox::platform
