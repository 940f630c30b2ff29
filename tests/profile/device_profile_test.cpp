// The library's reads refuse a device as the program's do: Error::unreadable,
// "not a regular file", without opening it; the null device reads as empty.
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <quillbox/reading.hpp>
#include <string>
#include <string_view>

#include "support/device_files.h"

namespace quillbox {
namespace {

#ifndef _WIN32
bool visit_any(std::string_view) {
  return true;
}

template <class T>
void expect_refused(const Result<T>& result, const std::string& device, const char* call) {
  SCOPED_TRACE(std::string(call) + " " + device);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::unreadable);
  EXPECT_EQ(result.message(), "cannot read '" + device + "': not a regular file");
  EXPECT_FALSE(result.system_error());
}

TEST(DeviceProfile, EveryReadOfTheLibraryRefusesADevice) {
  for (const std::string& device : test::present_devices()) {
    const FileName file = FileName::from_utf8(device);
    expect_refused(Profile::load(file), device, "Profile::load");
    expect_refused(value(file, "S", "k"), device, "value");
    expect_refused(value<int>(file, "S", "k"), device, "value<int>");
    expect_refused(read_lines(file), device, "read_lines");
    expect_refused(visit_lines(file, visit_any), device, "visit_lines");
    expect_refused(visit_key_lines(file, "S", visit_any), device, "visit_key_lines");
    expect_refused(visit_section_names(file, visit_any), device, "visit_section_names");
    expect_refused(visit_key_names(file, "S", visit_any), device, "visit_key_names");
    char buffer[16] = "x";
    EXPECT_EQ(read_profile_string("S", "k", "d", buffer, sizeof buffer, device.c_str()), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(read_profile_section_names(buffer, sizeof buffer, device.c_str()), 0);
  }
}

TEST(DeviceProfile, TheNullDeviceReadsAsEmpty) {
  const FileName null = FileName::from_utf8("/dev/null");
  const Result<Profile> loaded = Profile::load(null);
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_TRUE(loaded->sections().empty());
  const Result<std::optional<std::string>> found = value(null, "S", "k");
  ASSERT_TRUE(found) << found.message();
  EXPECT_FALSE(*found);
  const Result<std::size_t> lines = visit_lines(null, visit_any);
  ASSERT_TRUE(lines) << lines.message();
  EXPECT_EQ(*lines, 0u);
}
#endif

}  // namespace
}  // namespace quillbox
