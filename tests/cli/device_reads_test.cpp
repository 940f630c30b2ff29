// A device in a profile's place is no profile: every read refuses it at
// once, without opening it, as every write does (a device could give bytes
// without end, and memory with them, or wait for input). The null device
// reads as empty, and so does a FIFO without a writer.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "support/device_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

#ifndef _WIN32
const char* const kTarget = "[S]\na=1\n";

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

// Each read that the program makes of the named file: the four read
// commands, a response file and a merge source.
std::vector<Case> reads_of(const std::string& name, const std::string& reason) {
  const std::string refused = "\nquillbox : cannot read '" + name + "': " + reason + "\n";
  return {
      {{"read", name, "S", "k"}, 0, "\n", refused},
      {{"read_section", name, "S"}, 0, "", refused},
      {{"list_sections", name}, 0, "", refused},
      {{"list_keys", name, "S"}, 0, "", refused},
      {{"@" + name}, 5, "", "Error; couldn't open the response file: " + name + "\n"},
      {{"merge", "t.ini", name}, 0, "", refused},
  };
}

void expect_reads(const std::string& name, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + name);
    TempDir dir;
    dir.write("t.ini", kTarget);
    std::filesystem::create_symlink("/dev/zero", dir.file("link.ini"));
    mkfifo(dir.file("fifo").c_str(), 0644);
    Launch run{.args = c.args,
               .directory = dir.path(),
               .argv0 = "quillbox",
               .time_limit_seconds = 20,
               .new_session = true};
    // A read of a device that gives bytes without end runs out of memory
    // here rather than taking the machine's.
    if (!kSanitized) run.address_space_limit_kb = 400000;
    const Outcome got = launch(run);
    EXPECT_FALSE(got.timed_out);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.out, c.out);
    EXPECT_EQ(got.err, c.err);
    EXPECT_EQ(dir.read("t.ini"), kTarget);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fifo", "link.ini", "t.ini"}));
  }
}

TEST(DeviceReads, EveryReadRefusesADevice) {
  std::vector<std::string> devices = present_devices();
  ASSERT_FALSE(devices.empty()) << "not even /dev/zero";
  devices.push_back("link.ini");  // a link to /dev/zero
  for (const std::string& device : devices)
    expect_reads(device, reads_of(device, "not a regular file"));
}

TEST(DeviceReads, TheNullDeviceAndAFifoWithoutWriterReadAsEmpty) {
  for (const std::string name : {"/dev/null", "fifo"}) {
    expect_reads(name, {
                           {{"read", name, "S", "k"}, 0, "\n", ""},
                           {{"read_section", name, "S"}, 0, "", ""},
                           {{"list_sections", name}, 0, "", ""},
                           {{"list_keys", name, "S"}, 0, "", ""},
                           {{"merge", "t.ini", name}, 0, "", ""},
                       });
  }
}
#endif

}  // namespace
}  // namespace quillbox::test
