// TempDir on Windows: a fresh folder in the system's temporary folder,
// reached through the wide calls with long paths, so that tests may put
// files of any name and at any depth in it.
#include <windows.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

std::string random_suffix() {
  static std::mt19937_64 bits(std::random_device{}() ^ GetCurrentProcessId());
  const char* const digits = "0123456789abcdef";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += digits[bits() % 16];
  return suffix;
}

bool is_dot_entry(const wchar_t* name) {
  return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0;
}

// Removes the folder and everything in it, read-only files too; a link to
// a folder goes without what it points to.
void remove_tree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (is_dot_entry(entry.cFileName)) continue;
      const std::wstring path = folder + L"\\" + entry.cFileName;
      const DWORD attributes = entry.dwFileAttributes;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(path.c_str());
      } else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        RemoveDirectoryW(path.c_str());
      } else {
        remove_tree(path);
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(folder.c_str());
}

HANDLE open_file(const std::string& path, DWORD access, DWORD disposition) {
  return CreateFileW(long_path(path).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

TempDir::TempDir() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD size = GetTempPathW(MAX_PATH + 1, folder);
  if (size == 0 || size > MAX_PATH) throw std::runtime_error("GetTempPathW");
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = utf8_text(folder) + "quillbox-test-" + random_suffix();
    if (CreateDirectoryW(long_path(path).c_str(), nullptr)) {
      path_ = path;
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("CreateDirectoryW");
}

TempDir::~TempDir() {
  remove_tree(long_path(path_));
}

void TempDir::write(const std::string& name, const std::string& contents) const {
  // OPEN_ALWAYS, then cut to size: a file that exists keeps its attributes.
  HANDLE handle = open_file(file(name), GENERIC_WRITE, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + name);
  std::size_t sent = 0;
  while (sent < contents.size()) {
    const std::size_t left = contents.size() - sent;
    const DWORD piece = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD put = 0;
    if (!WriteFile(handle, contents.data() + sent, piece, &put, nullptr) || put == 0) break;
    sent += put;
  }
  SetEndOfFile(handle);
  CloseHandle(handle);
  if (sent != contents.size()) throw std::runtime_error("cannot write " + name);
}

std::string TempDir::read(const std::string& name) const {
  HANDLE handle = open_file(file(name), GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return "";
  std::string contents;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(handle, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    contents.append(chunk, got);
  }
  CloseHandle(handle);
  return contents;
}

bool TempDir::exists(const std::string& name) const {
  return GetFileAttributesW(long_path(file(name)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((long_path(path_) + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!is_dot_entry(entry.cFileName)) names.push_back(utf8_text(entry.cFileName));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quillbox::test
