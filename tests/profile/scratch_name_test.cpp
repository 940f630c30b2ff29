#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <string>

namespace quillbox {
namespace {

TEST(ScratchName, ChangesOnlyTheFileName) {
  struct Case {
    const char* path;
    const char* scratch;
  };
  const Case cases[] = {
      {"win.ini", "wjo.joj"},
      {"C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\XJO.JOJ"},
      {"system.ini", "sztufn.joj"},
      {"zz.ini", "zz.joj"},
      {"c:\\a\\b.ini", "c:\\a\\c.joj"},
      {"/etc/app/win.ini", "/etc/app/xjo.joj"},
      {"dir.d/sub@x/a`b.ini", "dir.d/sub@x/bac.joj"},
      {"./rel/p.ini", "./rel/q.joj"},
      // Nothing that the rule would change: a tilde is added instead.
      {"zz.zz", "zz.zz~"},
      {"1.2", "1.2~"},
      {"a", "a~"},
      {"dir/Z", "dir/Z~"},
      {"", "~"},
  };
  for (const Case& c : cases) {
    std::string scratch;
    make_scratch_name(c.path, scratch);
    EXPECT_EQ(scratch, c.scratch) << c.path;
  }
}

}  // namespace
}  // namespace quillbox
