// A command that a failure stopped says why, in one line on standard error
// that names the file and the reason; its exit status and its standard
// output stay what they always were. A command that only found nothing
// says nothing.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>
#include <quillbox/file_name.hpp>
#include <string>
#include <vector>

#include "support/native_new_lines.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

const char* const kProfile = "[S]\nk=1\nlist=a\n";

struct Case {
  const char* what;
  std::vector<std::string> args;  // run in a directory holding p.ini and a directory "dir"
  std::string out;                // standard output
  std::string err;                // standard error, the program's name as "quillbox"
  int status = 0;
};

std::string message(const std::string& text) {
  return native_new_lines("\nquillbox : " + text + "\n");
}

void expect_case(const Case& c, std::optional<uid_t> user = std::nullopt) {
  SCOPED_TRACE(c.what);
  TempDir dir;
  dir.write("p.ini", kProfile);
  std::filesystem::create_directory(FileName::from_utf8(dir.file("dir")).path());
#ifndef _WIN32
  mkfifo(dir.file("fifo").c_str(), 0644);
#endif
  const Outcome got = launch({.args = c.args, .directory = dir.path(), .user = user});
  EXPECT_EQ(got.status, c.status);
  EXPECT_EQ(got.out, native_new_lines(c.out));
  EXPECT_EQ(got.err, c.err);
}

TEST(Diagnostics, ATextThatCanNeverBeWrittenSaysWhich) {
  const Case cases[] = {
      {"a line feed in the value",
       {"write", "p.ini", "S", "k", "a\nb"},
       "",
       message("cannot write to 'p.ini': the value holds a line feed, which would end its line")},
      {"a carriage return in the key",
       {"write_quoted", "p.ini", "S", "k\r", "v"},
       "",
       message("cannot write to 'p.ini': the key holds a carriage return, which other readers "
               "take for a line end")},
      {"a key holding =",
       {"delete", "p.ini", "S", "role=admin"},
       "",
       message("cannot write to 'p.ini': the key holds \"=\", which would end it there")},
      {"a key beginning with ;",
       {"write_pair", "p.ini", "S", ";x", "v"},
       "",
       message("cannot write to 'p.ini': the key begins with \";\", which makes a comment of it")},
      {"a section name holding ]",
       {"delete_section", "p.ini", "S]x"},
       "",
       message("cannot write to 'p.ini': the section name holds \"]\", which would end it there")},
      {"an element added with a Ctrl-Z",
       {"add_to_list", "p.ini", "S", "list", "b\x1a"},
       "",
       message("cannot write to 'p.ini': the element holds a Ctrl-Z, which would end the text")},
      {"a replacement with a line feed",
       {"replace_in_list", "p.ini", "S", "list", "a", "c\n"},
       "",
       message("cannot write to 'p.ini': the replacement holds a line feed, which would end its "
               "line")},
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(Diagnostics, NothingThereSaysNothing) {
  const Case cases[] = {
      {"a missing profile read", {"read", "none.ini", "S", "k"}, "\n", ""},
      {"a missing section read", {"read", "p.ini", "T", "k"}, "\n", ""},
      {"a missing key read", {"read", "p.ini", "S", "x"}, "\n", ""},
      {"a missing profile's sections", {"read_section", "none.ini", "S"}, "", ""},
      {"an empty value written", {"write", "p.ini", "S", "k", ""}, "", ""},
      {"a key deleted", {"delete", "p.ini", "S", "k"}, "", ""},
      {"a pair not there", {"delete_pair", "p.ini", "S", "k", "2"}, "", "", 1},
      {"the last element removed", {"remove_from_list", "p.ini", "S", "list", "a"}, "", ""},
      {"nothing to replace", {"replace_in_list", "p.ini", "S", "list", "x", "y"}, "", ""},
      {"a list edit of a missing profile", {"remove_from_list", "none.ini", "S", "k", "a"}, "", ""},
      {"a missing profile cleaned up", {"clean_up", "none.ini"}, "", ""},
  };
  for (const Case& c : cases) expect_case(c);
}

// A command that cannot even begin says why, with the status it gives.
TEST(Diagnostics, NothingToWorkOnSaysWhy) {
  const Case cases[] = {
      {"a missing source merged",
       {"merge", "p.ini", "none.ini"},
       "",
       message("nothing to merge: 'none.ini' does not exist")},
      {"an empty source name",
       {"merge", "p.ini", ""},
       "",
       message("nothing to merge: the source's file name is empty")},
      {"an empty target name", {"merge", "", "p.ini"}, "", message("the file name is empty")},
      {"an empty file name written",
       {"write", "", "S", "k", "v"},
       "",
       message("the file name is empty")},
      {"an empty file name deleted from",
       {"delete", "", "S", "k"},
       "",
       message("the file name is empty")},
      {"an empty file name cleaned up", {"clean_up", ""}, "", message("the file name is empty")},
  };
  for (const Case& c : cases) expect_case(c);
}

#ifndef _WIN32
// The system's reasons, in its own words.
TEST(Diagnostics, AFileThatCannotBeReadOrWrittenSaysWhy) {
  const Case cases[] = {
      {"a directory read as a profile",
       {"read", "dir", "S", "k"},
       "\n",
       message("cannot read 'dir': Is a directory")},
      {"a directory's sections",
       {"read_section", "dir", "S"},
       "",
       message("cannot read 'dir': Is a directory")},
      {"a directory written as a profile",
       {"write", "dir", "S", "k", "v"},
       "",
       message("cannot replace 'dir': Is a directory")},
      {"a missing directory",
       {"write", "no/such/x.ini", "S", "k", "v"},
       "",
       message("cannot create 'no/such/x.ini': No such file or directory")},
      {"a source that is a directory",
       {"merge", "p.ini", "dir"},
       "",
       message("cannot read 'dir': Is a directory")},
      {"a FIFO in the profile's place",
       {"write", "fifo", "S", "k", "v"},
       "",
       message("cannot replace 'fifo': not a regular file")},
  };
  for (const Case& c : cases) expect_case(c);
}

// As another user: a profile that may not be read, or not be written.
TEST(Diagnostics, AProfileOfAnotherUserSaysPermissionDenied) {
  const std::optional<uid_t> user = unprivileged_user();
  if (!user) GTEST_SKIP() << "cannot run as another user here";
  struct Forbidden {
    const char* what;
    mode_t mode;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const Forbidden cases[] = {
      {"read of a profile of mode 000",
       0000,
       {"read", "p.ini", "S", "k"},
       "\n",
       message("cannot read 'p.ini': Permission denied")},
      {"write to a profile of mode 0444",
       0444,
       {"write", "p.ini", "S", "k", "2"},
       "",
       message("cannot replace 'p.ini': Permission denied")},
      {"list edit of a profile of mode 0444",
       0444,
       {"add_to_list", "p.ini", "S", "list", "b"},
       "",
       message("cannot replace 'p.ini': Permission denied")},
  };
  for (const Forbidden& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    dir.write("p.ini", kProfile);
    ASSERT_EQ(chmod(dir.file("p.ini").c_str(), c.mode), 0);
    const Outcome got = launch({.args = c.args, .directory = dir.path(), .user = user});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, c.out);
    EXPECT_EQ(got.err, c.err);
    EXPECT_EQ(dir.read("p.ini"), kProfile);
  }
}
#endif

}  // namespace
}  // namespace quillbox::test
