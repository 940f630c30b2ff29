// Copying one section of a source profile into a target.
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <string>

#include "support/native_new_lines.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

TEST(MergeProfileSection, CopiesOnlyTheFirstSectionOfThatName) {
  TempDir dir;
  dir.write("source.ini", "[A]\nx=1\ny=22\n[B]\nz=3\n[a]\nw=4\n");
  dir.write("target.ini", "[A]\nx=0\n\n[C]\nc=1\n");
  char buffer[8] = "junk";
  EXPECT_EQ(merge_profile_section("a", dir.file("target.ini").c_str(),
                                  dir.file("source.ini").c_str(), buffer, sizeof buffer),
            3);
  EXPECT_EQ(dir.read("target.ini"), "[A]\nx=1\ny=22\n\n[C]\nc=1\n");
  EXPECT_STREQ(buffer, "22");
}

TEST(MergeProfileSection, NothingToCopyTouchesNothing) {
  TempDir dir;
  dir.write("source.ini", "[A]\n; only a comment\n");
  EXPECT_EQ(merge_profile_section("A", dir.file("target.ini").c_str(),
                                  dir.file("source.ini").c_str(), nullptr, 0),
            0);
  EXPECT_EQ(merge_profile_section("B", dir.file("target.ini").c_str(),
                                  dir.file("source.ini").c_str(), nullptr, 0),
            0);
  EXPECT_FALSE(dir.exists("target.ini"));
}

TEST(MergeProfileSection, CreatesAMissingTarget) {
  TempDir dir;
  dir.write("source.ini", "[S]\nk=v\n");
  EXPECT_EQ(merge_profile_section("S", dir.file("target.ini").c_str(),
                                  dir.file("source.ini").c_str(), nullptr, 0),
            1);
  EXPECT_EQ(dir.read("target.ini"), native_new_lines("[S]\nk=v\n"));
}

}  // namespace
}  // namespace quillbox::test
