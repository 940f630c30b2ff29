// apply(), merge() and edit_text() whose edits give exactly the bytes the
// profile holds: the profile stays as it is, nothing counts as written or
// changed, and the results are the commands' own.
#include <gtest/gtest.h>

#include <filesystem>
#include <quillbox/edits.hpp>
#include <string>
#include <vector>

#include "support/file_identity.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::age;
using test::identity_of;
using test::TempDir;

constexpr const char* kProfile = "[A]\r\nk=1\r\n; c\r\n\r\n[B]\r\nlist=x,y\r\n";

// A fresh p.ini holding kProfile, with a second name, and aged.
void make_profile(const TempDir& dir) {
  std::filesystem::remove(dir.file("link.ini"));
  dir.write("p.ini", kProfile);
  std::filesystem::create_hard_link(dir.file("p.ini"), dir.file("link.ini"));
  age(dir.file("p.ini"));
}

TEST(NoOpEdits, ApplyLeavesTheProfileAsItIs) {
  struct Case {
    const char* what;
    Edits edits;
    std::vector<std::int16_t> results;
  };
  const Case cases[] = {
      {"a missing key removed", Edits().remove("A", "missing"), {0}},
      {"the value it holds written", Edits().write("A", "k", "1"), {1}},
      {"a change and its undoing", Edits().write("A", "k", "2").write("A", "k", "1"), {1, 1}},
      {"an element there added", Edits().add_to_list("B", "list", "y"), {2}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_profile(dir);
    const std::string before = identity_of(dir.file("p.ini"));
    const Result<Applied> applied = quillbox::apply(dir.file("p.ini"), c.edits);
    ASSERT_TRUE(applied) << applied.message();
    EXPECT_EQ(applied->results, c.results);
    EXPECT_EQ(applied->changed, std::vector<bool>(c.edits.size(), false));
    EXPECT_FALSE(applied->written);
    EXPECT_EQ(identity_of(dir.file("p.ini")), before);
    EXPECT_EQ(dir.read("p.ini"), kProfile);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.ini", "p.ini"}));
  }
}

TEST(NoOpEdits, TheSameBatchAppliedTwiceWritesOnce) {
  TempDir dir;
  make_profile(dir);
  Edits edits;
  edits.write("A", "k", "2").remove("A", "missing").add_to_list("B", "list", "z");
  const Result<Applied> first = quillbox::apply(dir.file("p.ini"), edits);
  ASSERT_TRUE(first) << first.message();
  EXPECT_TRUE(first->written);
  EXPECT_EQ(first->changed, (std::vector<bool>{true, false, true}));
  const std::string written = dir.read("p.ini");
  age(dir.file("p.ini"));
  const std::string before = identity_of(dir.file("p.ini"));
  const Result<Applied> second = quillbox::apply(dir.file("p.ini"), edits);
  ASSERT_TRUE(second) << second.message();
  EXPECT_FALSE(second->written);
  EXPECT_EQ(second->changed, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(second->results, first->results);
  EXPECT_EQ(identity_of(dir.file("p.ini")), before);
  EXPECT_EQ(dir.read("p.ini"), written);
}

TEST(NoOpEdits, MergeOfValuesTheTargetHasLeavesItAsItIs) {
  TempDir dir;
  make_profile(dir);
  dir.write("source.ini", "[B]\nlist=x,y\n[A]\nk=1\n");
  const std::string before = identity_of(dir.file("p.ini"));
  const Result<Applied> merged = merge(dir.file("p.ini"), dir.file("source.ini"));
  ASSERT_TRUE(merged) << merged.message();
  EXPECT_EQ(merged->results, std::vector<std::int16_t>{2});
  EXPECT_EQ(merged->changed, std::vector<bool>{false});
  EXPECT_FALSE(merged->written);
  EXPECT_EQ(identity_of(dir.file("p.ini")), before);
  EXPECT_EQ(dir.read("p.ini"), kProfile);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.ini", "p.ini", "source.ini"}));
}

TEST(NoOpEdits, EditTextOfTheBytesItHoldsWritesNothing) {
  Edits edits;
  edits.write("A", "k", "1").remove("B", "missing").add_to_list("B", "list", "x");
  const Result<Edited> edited = edit_text(kProfile, edits);
  ASSERT_TRUE(edited) << edited.message();
  EXPECT_EQ(edited->text, kProfile);
  EXPECT_FALSE(edited->applied.written);
  EXPECT_EQ(edited->applied.changed, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(edited->applied.results, (std::vector<std::int16_t>{1, 0, 2}));
}

}  // namespace
}  // namespace quillbox
