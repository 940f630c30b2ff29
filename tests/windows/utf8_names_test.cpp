// A name given to the C++ interface as char text is UTF-8 on Windows as on
// every other system: its bytes are never read in the ANSI code page, as a
// std::filesystem::path made of the same bytes would read them ("café" in
// UTF-8 is "cafÃ©" in code page 1252).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>
#include <quillbox/reading.hpp>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

// The wide names of the folder's entries, as the system holds them, sorted.
std::vector<std::wstring> wide_entries(const TempDir& dir) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((long_path(dir.path()) + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WindowsUtf8Names, CharTextNamesTheFileOfItsUtf8Characters) {
  TempDir dir;
  const std::string cafe = dir.file("caf\xC3\xA9.ini");
  ASSERT_TRUE(apply(cafe.c_str(), Edits().write("S", "k", "v")));
  EXPECT_EQ(wide_entries(dir), std::vector<std::wstring>{L"caf\u00E9.ini"});

  // The wide name as a path, and the UTF-8 one in every other form, name it.
  const std::filesystem::path wide(long_path(dir.path()) + L"\\caf\u00E9.ini");
  EXPECT_EQ(*value(wide, "S", "k"), "v");
  EXPECT_EQ(*value(cafe, "S", "k"), "v");
  EXPECT_EQ(FileName(cafe).path(), std::filesystem::path(wide_text(cafe)));

  // A merge source and a clean-up by UTF-8 text reach their files too.
  dir.write("s\xC3\xBC.ini", "[T]\r\nm=1\r\n");
  Result<Applied> merged = merge(cafe, dir.file("s\xC3\xBC.ini"));
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->results, std::vector<std::int16_t>{1});
  EXPECT_EQ(*value(wide, "T", "m"), "1");
  EXPECT_EQ(wide_entries(dir), (std::vector<std::wstring>{L"caf\u00E9.ini", L"s\u00FC.ini"}));
}

}  // namespace
}  // namespace quillbox::test
