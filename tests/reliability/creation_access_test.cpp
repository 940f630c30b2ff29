// A missing profile is created with the access that any new file in its
// directory gets, exactly as `touch` would make it there: the umask's mode,
// or the directory's default ACL. This holds on every way the new profile
// can come into place: an unnamed file linked in, a named file renamed in,
// an unnamed file copied to a named one, and a named file renamed over an
// empty placeholder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "reliability/fault_library.h"
#include "reliability/file_attributes.h"
#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

// The umask of this process (and of the programs it starts) while alive.
class UmaskSet {
 public:
  explicit UmaskSet(mode_t mask) : before_(umask(mask)) {}
  ~UmaskSet() { umask(before_); }
  UmaskSet(const UmaskSet&) = delete;
  UmaskSet& operator=(const UmaskSet&) = delete;

 private:
  mode_t before_;
};

struct Setting {
  const char* label;
  mode_t mask;
  std::optional<std::vector<AclEntry>> default_acl;
};

const Setting kSettings[] = {
    {"umask 022", 022, std::nullopt},
    {"umask 077", 077, std::nullopt},
    {"umask 002", 002, std::nullopt},
    // Others get nothing, although the umask would give them read access.
    {"default ACL, umask 022", 022,
     std::vector<AclEntry>{
         {kUserObj, 6}, {kUser, 6, 1000}, {kGroupObj, 4}, {kMask, 6}, {kOther, 0}}},
};

struct Way {
  const char* label;
  std::string calls;  // QUILLBOX_FAULT_CALL, all failing from the first
};

std::vector<Way> ways() {
  const std::string no_unnamed = "tmpfile:" + std::to_string(EOPNOTSUPP);
  const std::string no_links = "link:" + std::to_string(EPERM) + ",linkat:" + std::to_string(EPERM);
  return {
      {"an unnamed file linked in", ""},
      {"a named file renamed in", no_unnamed},
      {"an unnamed file copied to a named one", no_links},
      {"a named file renamed over a placeholder",
       no_unnamed + "," + no_links + ",renameat2:" + std::to_string(EINVAL)},
  };
}

std::vector<CommandCase> creating_commands() {
  std::vector<CommandCase> creating;
  for (const CommandCase& command : write_commands()) {
    if (std::find(command.words.begin(), command.words.end(), "!") != command.words.end()) {
      creating.push_back(command);
    }
  }
  return creating;
}

std::string mode_of(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return "missing";
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(status.st_mode & 07777));
  return text;
}

// Makes a file as touch does: open with O_CREAT and mode 0666.
void touch(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0) << path;
  close(fd);
}

TEST(CreatedProfileAccess, IsWhatTouchGivesOnEveryWayOfCreation) {
  const std::string touched_name = "touched";
  for (const Setting& setting : kSettings) {
    for (const Way& way : ways()) {
      for (const CommandCase& command : creating_commands()) {
        const std::string label =
            std::string(setting.label) + ", " + way.label + ", " + std::string(command.label);
        TempDir dir;
        TempDir records;
        place_fixtures(dir.path(), &command);
        if (setting.default_acl) {
          std::string refusal =
              set_attribute(dir.path(), kDefaultAclAttribute, acl_value(*setting.default_acl));
          if (!refusal.empty()) GTEST_SKIP() << "no default ACLs here (" << refusal << ")";
        }
        std::vector<std::string> environment;
        if (!way.calls.empty()) {
          environment = preload_fault_library({"QUILLBOX_FAULT_CALL=" + way.calls,
                                               "QUILLBOX_FAULT_NTH=1", "QUILLBOX_FAULT_STICKY=1",
                                               "QUILLBOX_FAULT_LOG=" + records.file("log")});
        }
        Outcome got;
        {
          UmaskSet mask(setting.mask);
          touch(dir.file(touched_name));
          got = launch({.args = resolve(command, dir.path()), .environment = environment});
        }
        const std::string created = dir.file(std::string(kMissingName));
        const std::string touched = dir.file(touched_name);
        EXPECT_EQ(got.status, 1) << label << ": " << got.err;
        EXPECT_EQ(mode_of(created), mode_of(touched)) << label;
        const Attributes expected = attributes_of(touched);
        if (setting.default_acl) {
          ASSERT_EQ(expected.count(kAclAttribute), 1u) << label << ": touch got no ACL";
        }
        const Attributes now = attributes_of(created);
        EXPECT_TRUE(now == expected) << label << ": created with " << describe_attributes(now)
                                     << "; touch gives " << describe_attributes(expected);
        std::vector<std::string> names = {std::string(kProfileName), std::string(kMissingName),
                                          std::string(kSourceName), touched_name};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(list_directory(dir.path()), names) << label << ": something else was left";
        if (!way.calls.empty()) {
          EXPECT_NE(read_file(records.file("log")), "") << label << ": no call failed";
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillbox::test
