// What a rewrite drops: the file capabilities, and the set-user-ID and
// set-group-ID bits as the kernel drops them on any write of the file by the
// same user (an append by the shell is the measure), as root and as an
// unprivileged user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "reliability/file_attributes.h"
#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr const char* kCapabilities = "security.capability";
constexpr const char* kProfile = "[S]\nk=1\n";

// cap_net_raw+ep as the kernel stores it: revision 2 with the effective
// flag, then the permitted and inheritable sets of two 32-bit words each.
std::string net_raw_capability() {
  auto word = [](std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
  };
  return word(0x02000001) + word(1u << 13) + word(0) + word(0) + word(0);
}

std::string octal(mode_t mode) {
  std::ostringstream text;
  text << '0' << std::oct << mode;
  return text.str();
}

// The permission bits, in octal.
std::string mode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return octal(status.st_mode & 07777);
}

bool has_capabilities(const std::string& path) {
  return attributes_of(path).contains(kCapabilities);
}

struct Case {
  mode_t mode;
  bool capabilities;
};

const Case kCases[] = {
    {04755, false}, {02775, false}, {06755, true}, {02664, false}, {0755, true}, {04711, true},
};

struct Writer {
  const char* what;
  std::optional<uid_t> user;  // nullopt: root
};

// A profile as the case has it, owned by the writer.
void prepare(const std::string& path, const Case& c, const Writer& writer) {
  write_file(path, kProfile);
  uid_t owner = writer.user.value_or(0);
  ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
  ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
  if (c.capabilities) {
    ASSERT_EQ(set_attribute(path, kCapabilities, net_raw_capability()), "");
  }
}

TEST(WritePrivileges, ARewriteDropsWhatAnyWriteOfTheFileDrops) {
  if (geteuid() != 0) GTEST_SKIP() << "not root, so cannot set file capabilities: skipped";
  {
    TempDir probe;
    write_file(probe.file("p"), "");
    std::string refusal = set_attribute(probe.file("p"), kCapabilities, net_raw_capability());
    if (!refusal.empty()) GTEST_SKIP() << "no file capabilities here (" << refusal << "): skipped";
  }
  std::optional<uid_t> ordinary = unprivileged_user();
  ASSERT_TRUE(ordinary.has_value());
  const Writer writers[] = {{"root", std::nullopt}, {"an unprivileged owner", ordinary}};
  for (const Writer& writer : writers) {
    for (const Case& c : kCases) {
      const std::string label = std::string(writer.what) + ", mode " + octal(c.mode) +
                                (c.capabilities ? " with capabilities" : "");
      TempDir dir;
      ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
      const std::string appended = dir.file("appended.ini");
      const std::string rewritten = dir.file("rewritten.ini");
      prepare(appended, c, writer);
      prepare(rewritten, c, writer);

      Outcome append = launch({.args = {"-c", "printf 'x=1\\n' >> \"$1\"", "sh", appended},
                               .user = writer.user,
                               .program = "/bin/sh"});
      ASSERT_EQ(append.status, 0) << label << ": " << append.err;
      Outcome got = launch({.args = {"write", rewritten, "S", "x", "1"}, .user = writer.user});

      EXPECT_EQ(got.status, 1) << label << ": " << got.err;
      EXPECT_EQ(read_file(rewritten), "[S]\nk=1\nx=1\n") << label;
      EXPECT_EQ(mode_of(rewritten), mode_of(appended)) << label << ": not as a write leaves it";
      EXPECT_FALSE(has_capabilities(rewritten)) << label;
      EXPECT_FALSE(has_capabilities(appended)) << label << ": the kernel kept them";
      // What the kernel's rule comes to here: root keeps the bits, others
      // lose set-user-ID, and set-group-ID where the group may execute.
      mode_t expected = c.mode;
      if (writer.user) expected &= ~((c.mode & 010) != 0 ? 06000u : 04000u);
      EXPECT_EQ(mode_of(rewritten), octal(expected)) << label;
    }
  }
}

}  // namespace
}  // namespace quillbox::test
