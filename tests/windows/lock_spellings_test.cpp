// Writers of one profile take turns whatever spelling of its path each
// gives: a path over 260 characters, whose final path Wine cannot tell,
// typed in full by some writers and by its 8.3 short names by the others.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

constexpr int kWriters = 8;
constexpr int kKeysEach = 25;

std::string key_of(int writer, int key) {
  return std::string("w").append(std::to_string(writer)).append("k").append(std::to_string(key));
}

// The 8.3 spelling of an existing file's path, without "\\?\"; empty
// where the volume gives no short names.
std::string short_spelling(const std::string& path) {
  std::wstring spelling(32768, L'\0');
  const DWORD size = GetShortPathNameW(long_path(path).c_str(), spelling.data(), 32768);
  if (size == 0 || size >= 32768) return "";
  spelling.resize(size);
  if (spelling.rfind(L"\\\\?\\", 0) == 0) spelling.erase(0, 4);
  return utf8_text(spelling);
}

TEST(WindowsLockSpellings, LongAndShortSpellingsOfALongPathShareOneLock) {
  TempDir dir;
  std::string folder;
  for (int level = 0; level < 6; ++level) {
    folder += (level == 0 ? "" : "/") + std::string(50, static_cast<char>('a' + level));
    ASSERT_TRUE(CreateDirectoryW(long_path(dir.file(folder)).c_str(), nullptr));
  }
  const std::string name = folder + "/profile of many writers.ini";
  dir.write(name, "[S]\r\n");
  const std::string spellings[] = {dir.file(name), short_spelling(dir.file(name))};
  ASSERT_GT(spellings[0].size(), 300u);
  if (spellings[1].empty()) GTEST_SKIP() << "no 8.3 names on this volume";
  ASSERT_LT(spellings[1].size(), 200u) << spellings[1];

  std::vector<int> failures(kWriters, 0);
  std::vector<std::thread> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.emplace_back([&, writer] {
      const std::string& path = spellings[writer % 2];
      for (int key = 0; key < kKeysEach; ++key) {
        const Outcome written = launch({.args = {"write", path, "S", key_of(writer, key), "v"}});
        if (written.status != 1) ++failures[static_cast<std::size_t>(writer)];
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failures, std::vector<int>(kWriters, 0));

  const std::string text = dir.read(name);
  int landed = 0;
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int key = 0; key < kKeysEach; ++key) {
      const std::string line = "\r\n" + key_of(writer, key) + "=v\r\n";
      if (text.find(line) != std::string::npos) ++landed;
    }
  }
  EXPECT_EQ(landed, kWriters * kKeysEach);
  // The header and one line for each key, no more.
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 1u + kWriters * kKeysEach);
}

}  // namespace
}  // namespace quillbox::test
