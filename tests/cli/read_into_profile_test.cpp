// A read whose standard output is the profile it reads (`>> app.ini`)
// would read its own output and grow the profile without end: it reads and
// writes nothing, says so and gives 0. Output to any other file is output.
#include <fcntl.h>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "support/windows_text.h"
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <quillbox/file_name.hpp>
#include <string>
#include <vector>

#include "support/native_new_lines.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

// How standard output is opened on the file: for appending (`>>`), or for
// writing from its start without truncating it (`1<>`).
enum class Opening { append, overwrite };

#ifdef _WIN32
int open_output(const std::string& path, Opening opening) {
  const DWORD access = opening == Opening::append ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
  HANDLE handle = CreateFileW(long_path(path).c_str(), access,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  return _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
}

void close_output(int fd) {
  _close(fd);
}
#else
int open_output(const std::string& path, Opening opening) {
  return open(path.c_str(), O_WRONLY | O_CLOEXEC | (opening == Opening::append ? O_APPEND : 0));
}

void close_output(int fd) {
  close(fd);
}
#endif

// A profile large enough that a read which took in its own output would
// never meet the end: about 2 MB in one section.
std::string large_profile() {
  std::string text = "[S]\n";
  const std::string value(40, 'v');
  for (int k = 0; k < 40000; ++k) text += "key" + std::to_string(k) + "=" + value + "\n";
  text += "[T]\nk=1\n";
  return text;
}

Outcome run_into(const TempDir& dir, const std::vector<std::string>& args,
                 const std::string& output, Opening opening) {
  const int fd = open_output(dir.file(output), opening);
  EXPECT_GE(fd, 0) << output;
  Launch run{.args = args,
             .directory = dir.path(),
             .argv0 = "quillbox",
             .out = OutputTarget::descriptor,
             .time_limit_seconds = 30,
             .out_descriptor = fd};
#ifndef _WIN32
  // Without the refusal the profile would grow until the disk is full.
  run.file_size_limit_bytes = 16 * 1024 * 1024;
#endif
  const Outcome got = launch(run);
  close_output(fd);
  return got;
}

// The four read commands, each naming the profile by `name`.
std::vector<std::vector<std::string>> reads_of(const std::string& name) {
  return {{"read", name, "S", "key7"},
          {"read_section", name, "S"},
          {"list_sections", name},
          {"list_keys", name, "S"}};
}

TEST(ReadIntoProfile, AReadWhoseOutputIsTheProfileReadsAndWritesNothing) {
  const std::string profile = large_profile();
  std::vector<std::string> names = {"p.ini", "./p.ini"};
#ifndef _WIN32
  names.push_back("link.ini");  // a symbolic link to p.ini
  names.push_back("hard.ini");  // a second name of p.ini
#endif
  for (Opening opening : {Opening::append, Opening::overwrite}) {
    for (const std::string& name : names) {
      for (const std::vector<std::string>& args : reads_of(name)) {
        SCOPED_TRACE(args.front() + " " + name + (opening == Opening::append ? " >>" : " 1<>"));
        TempDir dir;
        dir.write("p.ini", profile);
#ifndef _WIN32
        std::filesystem::create_symlink("p.ini", FileName::from_utf8(dir.file("link.ini")).path());
        std::filesystem::create_hard_link(FileName::from_utf8(dir.file("p.ini")).path(),
                                          FileName::from_utf8(dir.file("hard.ini")).path());
#endif
        const Outcome got = run_into(dir, args, "p.ini", opening);
        EXPECT_FALSE(got.timed_out);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.err, native_new_lines("\nquillbox : cannot read '" + name +
                                            "': it is the standard output\n"));
        EXPECT_TRUE(dir.read("p.ini") == profile) << "the profile changed";
      }
    }
  }
}

TEST(ReadIntoProfile, OutputToAnotherFileIsOutput) {
  TempDir dir;
  dir.write("p.ini", "[S]\nk=1\n");
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"read", "p.ini", "S", "k"}, "1\n"},
      {{"read_section", "p.ini", "S"}, "k=1\n"},
      {{"list_sections", "p.ini"}, "S\n"},
      {{"list_keys", "p.ini", "S"}, "k\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    dir.write("out.txt", "before\n");
    const Outcome got = run_into(dir, c.args, "out.txt", Opening::append);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(dir.read("out.txt"), "before\n" + native_new_lines(c.out));
    EXPECT_EQ(dir.read("p.ini"), "[S]\nk=1\n");
  }
}

}  // namespace
}  // namespace quillbox::test
