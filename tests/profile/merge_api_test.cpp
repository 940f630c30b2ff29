// quillbox::merge: the merge command through the C++ interface, with the
// same bytes and result, and whether it wrote the target.
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <cstdio>
#include <quillbox/edits.hpp>
#include <string>

#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::TempDir;

TEST(MergeApi, LeavesWhatTheCommandLeaves) {
  const std::string source = "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nq=9\n";
  const std::string target = "[A]\r\nx=0\r\n; keep\r\n\r\n[C]\r\nc=1\r\n";
  TempDir dir;
  dir.write("source.ini", source);
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing target" : "existing target");
    std::remove(dir.file("api.ini").c_str());
    std::remove(dir.file("command.ini").c_str());
    if (!missing) {
      dir.write("api.ini", target);
      dir.write("command.ini", target);
    }
    const Result<Applied> merged = merge(dir.file("api.ini"), dir.file("source.ini"));
    ASSERT_TRUE(merged) << merged.message();
    const std::int16_t command =
        merge_profiles(dir.file("command.ini").c_str(), dir.file("source.ini").c_str());
    EXPECT_EQ(merged->results, std::vector<std::int16_t>{command});
    EXPECT_EQ(merged->results, std::vector<std::int16_t>{3});
    EXPECT_EQ(merged->changed, std::vector<bool>{true});
    EXPECT_TRUE(merged->written);
    EXPECT_EQ(dir.read("api.ini"), dir.read("command.ini"));
  }
}

TEST(MergeApi, AMissingSourceWritesNothingAndAnUnreadableOneFails) {
  TempDir dir;
  dir.write("target.ini", "[A]\nx=0\n");
  const Result<Applied> none = merge(dir.file("target.ini"), dir.file("none.ini"));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->results, std::vector<std::int16_t>{0});
  EXPECT_FALSE(none->written);
  const Result<Applied> directory = merge(dir.file("target.ini"), dir.path());
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.error(), Error::unreadable);
  EXPECT_NE(directory.message().find(dir.path()), std::string::npos);
  EXPECT_EQ(dir.read("target.ini"), "[A]\nx=0\n");
}

}  // namespace
}  // namespace quillbox
