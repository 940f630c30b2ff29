// Texts that would be read back as other lines, keys or sections are
// refused by every write command: status 0, the profile left as it was, a
// missing one not created. A carriage return is a line end to many readers,
// a key holding "=" or beginning with ";" and a section name holding "]"
// would each read back as another name or as a comment.
#include <gtest/gtest.h>

#include <quillbox/edits.hpp>
#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

using Names = std::vector<std::string>;

const char* const kProfile = "[App]\nname=ok\nlist=a,b\n";

TEST(UnwritableTexts, EveryWriteCommandRefusesThem) {
  // Each command with its section (1) and key (2) operands, and the value,
  // element or replacement that it puts into the profile.
  const std::vector<std::string> commands[] = {
      {"write", "App", "name", "v"},
      {"write_quoted", "App", "name", "v"},
      {"write_blind", "App", "name", "v"},
      {"write_comment", "App", "name"},
      {"delete", "App", "name"},
      {"insert", "App", "name", "v"},
      {"append", "App", "name", "v"},
      {"write_pair", "App", "name", "v"},
      {"delete_pair", "App", "name", "ok"},
      {"comment_pair", "App", "name", "ok"},
      {"add_to_list", "App", "list", "c"},
      {"remove_from_list", "App", "list", "a"},
      {"replace_in_list", "App", "list", "a", "c"},
  };
  struct Spoiled {
    const char* what;
    std::size_t operand;  // 1 section, 2 key, 3 value/element, 4 data
    std::string text;
  };
  const Spoiled spoiled[] = {
      {"a carriage return in the section", 1, "App\r[Admin]"},
      {"a section name holding ]", 1, "App]x"},
      {"a carriage return in the key", 2, "name\rgrant"},
      {"a key holding =", 2, "role=admin"},
      {"a key beginning with ;", 2, ";x"},
      {"a carriage return in the value", 3, "bob\r[Admin]\rgrant=all"},
      {"a carriage return alone at the end", 3, "bob\r"},
      {"a carriage return in the replacement", 4, "c\r[Admin]"},
  };
  for (const std::vector<std::string>& command : commands) {
    for (const Spoiled& s : spoiled) {
      if (s.operand >= command.size()) continue;
      // Elements that remove_from_list and replace_in_list only look for
      // never reach the profile.
      const bool looked_for =
          s.operand == 3 && (command[0] == "remove_from_list" || command[0] == "replace_in_list");
      if (looked_for) continue;
      std::vector<std::string> words = command;
      words[s.operand] = s.text;
      words.insert(words.begin() + 1, "p.ini");
      SCOPED_TRACE(command[0] + ": " + s.what);
      for (const bool missing : {false, true}) {
        TempDir dir;
        if (!missing) dir.write("p.ini", kProfile);
        const Outcome got = launch({.args = words, .directory = dir.path()});
        EXPECT_EQ(got.status, 0) << (missing ? "missing profile" : "existing profile");
        EXPECT_EQ(got.out, "");
        if (missing) {
          EXPECT_EQ(dir.entries(), Names{});
        } else {
          EXPECT_EQ(dir.entries(), Names{"p.ini"});
          EXPECT_EQ(dir.read("p.ini"), kProfile);
        }
      }
    }
  }
}

TEST(UnwritableTexts, DeleteSectionRefusesTheSameSectionNames) {
  for (const std::string section : {"App\r", "App]x"}) {
    TempDir dir;
    dir.write("p.ini", kProfile);
    const Outcome got =
        launch({.args = {"delete_section", "p.ini", section}, .directory = dir.path()});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(dir.read("p.ini"), kProfile);
  }
}

// A missing key, or one with an empty value, reads as a list that holds
// the element: then even the element that a list edit looks for goes into
// the profile, and one that breaks its line is refused.
TEST(UnwritableTexts, AnElementThatStandsForAMissingListIsRefusedToo) {
  const std::string elements[] = {"a\r[Admin]\rgrant=all,b", "a\n[Admin],b", "a\x1a,b"};
  for (const std::string& element : elements) {
    for (const char* command : {"remove_from_list", "replace_in_list"}) {
      SCOPED_TRACE(std::string(command) + " " + std::to_string(element.size()));
      TempDir dir;
      dir.write("p.ini", kProfile);
      std::vector<std::string> words = {command, "p.ini", "App", "missing", element, "b"};
      const Outcome got = launch({.args = words, .directory = dir.path()});
      EXPECT_EQ(got.status, 0);
      EXPECT_EQ(dir.read("p.ini"), kProfile);
      Edits edits;
      edits.remove_from_list("App", "missing", element).replace_in_list("App", "name", "x", "y");
      const Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
      ASSERT_TRUE(applied);
      EXPECT_EQ(applied->results, (std::vector<std::int16_t>{0, 0}));
      EXPECT_EQ(dir.read("p.ini"), kProfile);
    }
  }
}

// What stays allowed: a carriage return in an element that is only looked
// for, and names that only look odd.
TEST(UnwritableTexts, OtherTextsStillGoIn) {
  struct Allowed {
    std::vector<std::string> words;
    int status;
    std::string after;
  };
  const Allowed allowed[] = {
      {{"remove_from_list", "p.ini", "App", "list", "a\r"}, 1, kProfile},
      {{"write", "p.ini", "App", " name", "v"}, 1, "[App]\nname=ok\nlist=a,b\n name=v\n"},
      {{"write", "p.ini", "A[p", "k", "v=w;x"}, 1, std::string(kProfile) + "\n[A[p]\nk=v=w;x\n"},
      {{"write", "p.ini", "App", "k;x", "\t"}, 1, "[App]\nname=ok\nlist=a,b\nk;x=\t\n"},
  };
  for (const Allowed& a : allowed) {
    SCOPED_TRACE(a.words[0] + " " + a.words[3]);
    TempDir dir;
    dir.write("p.ini", kProfile);
    const Outcome got = launch({.args = a.words, .directory = dir.path()});
    EXPECT_EQ(got.status, a.status);
    EXPECT_EQ(dir.read("p.ini"), a.after);
  }
}

}  // namespace
}  // namespace quillbox::test
