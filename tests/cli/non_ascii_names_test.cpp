// Files, sections, keys and values that are not ASCII, as command-line
// words (UTF-8) give them: every command reaches the file of that name, and
// a command that creates a profile gives it that name.
#include <gtest/gtest.h>

#include <algorithm>
#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>
#include <quillbox/reading.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_support.h"

namespace quillbox::test {
namespace {

using Names = std::vector<std::string>;

const std::string kFile = "\xC3\xA9-\xE5\x90\x8D.ini";  // é-名.ini
const std::string kSource = "src-\xC3\xBC.ini";         // src-ü.ini
const std::string kNew = "mrg-\xC3\xA9.ini";            // mrg-é.ini
const std::string kSection =
    "Gr\xC3\xB6\xC3\x9F"
    "e";                                                      // Größe
const std::string kKey = "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87";  // ключ
const std::string kValue = "\xE5\x80\xBC\xF0\x9F\x98\x80";    // 值😀
const std::string kProfile = "[" + kSection + "]\n" + kKey + "=alt\nlist=a,b\n";

struct Case {
  std::vector<std::string> words;
  std::string file;      // the profile that the command leaves
  std::string expected;  // its contents
  std::string out;       // what the command prints
  int status = 1;
};

TEST(NonAsciiNames, EveryCommandReachesTheFileOfThatName) {
  const std::string changed = "[" + kSection + "]\n" + kKey + "=" + kValue + "\nlist=a,b\n";
  const Case cases[] = {
      {{"write", kFile, kSection, kKey, kValue}, kFile, changed},
      {{"write", kNew, kSection, kKey, kValue},
       kNew,
       "[" + kSection + "]\n" + kKey + "=" + kValue + "\n"},
      {{"write_quoted", kFile, kSection, kKey, "x"},
       kFile,
       "[" + kSection + "]\n" + kKey + "=\"x\"\nlist=a,b\n"},
      {{"write_blind", kFile, kSection, kKey, kValue},
       kFile,
       "[" + kSection + "]\n" + kKey + "=" + kValue + "\n" + kKey + "=alt\nlist=a,b\n"},
      {{"write_comment", kFile, kSection, kKey},
       kFile,
       "[" + kSection + "]\n;" + kKey + "=alt\nlist=a,b\n"},
      {{"delete", kFile, kSection, kKey}, kFile, "[" + kSection + "]\nlist=a,b\n", "", 0},
      {{"append", kFile, kSection, kKey, kValue},
       kFile,
       "[" + kSection + "]\n" + kKey + "=alt" + kValue + "\nlist=a,b\n"},
      {{"delete_pair", kFile, kSection, kKey, "alt"}, kFile, "[" + kSection + "]\nlist=a,b\n"},
      {{"delete_section", kFile, kSection}, kFile, "", "", 0},
      {{"add_to_list", kFile, kSection, "list", kValue},
       kFile,
       "[" + kSection + "]\n" + kKey + "=alt\nlist=a,b," + kValue + "\n"},
      {{"replace_in_list", kFile, kSection, "list", "a", kValue},
       kFile,
       "[" + kSection + "]\n" + kKey + "=alt\nlist=" + kValue + ",b\n"},
      {{"merge", kFile, kSource}, kFile, changed},
      {{"merge", kNew, kSource}, kNew, "[" + kSection + "]\n" + kKey + "=" + kValue + "\n"},
      {{"read", kFile, kSection, kKey}, kFile, kProfile, "alt\n"},
      {{"read_section", kFile, kSection}, kFile, kProfile, kKey + "=alt\nlist=a,b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    TempDir dir;
    dir.write(kFile, kProfile);
    dir.write(kSource, "[" + kSection + "]\n" + kKey + "=" + kValue + "\n");
    const Outcome got = run_in(dir, c.words);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.out, native_new_lines(c.out));
    Names names{kFile, kSource};
    if (c.file == kNew) names.push_back(kNew);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.entries(), names);
    if (dir.exists(c.file)) {
      // An existing profile keeps its line ends; a new one gets the system's.
      EXPECT_EQ(dir.read(c.file), c.file == kNew ? native_new_lines(c.expected) : c.expected);
    }
  }
}

// Every form of a name, UTF-8 text (a char*, a std::string, a view) or a
// path, reaches the file of that name: on Windows too, where char text is
// never read in the ANSI code page.
TEST(NonAsciiNames, TheInterfaceReachesTheFileOfThatName) {
  TempDir dir;
  const std::string name = dir.file(kNew);
  Edits edits;
  edits.write(kSection, kKey, kValue);
  ASSERT_TRUE(apply(name.c_str(), edits));
  EXPECT_EQ(dir.entries(), Names{kNew});
  EXPECT_EQ(dir.read(kNew), native_new_lines("[" + kSection + "]\n" + kKey + "=" + kValue + "\n"));
  const FileName forms[] = {name.c_str(), name, std::string_view(name), FileName(name).path()};
  for (const FileName& form : forms) {
    Result<Profile> profile = Profile::load(form);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->value(kSection, kKey), kValue);
    EXPECT_EQ(*quillbox::value(form, kSection, kKey), kValue);
    EXPECT_EQ(form.utf8(), name);
  }
}

}  // namespace
}  // namespace quillbox::test
