// The modern edits on real files (php.ini, my.cnf, smb.conf, a systemd
// unit, a .desktop file), as stored and in CR LF and marked copies: a set,
// an unset and an add in a new section change only their lines, and the
// result reads back as meant.
#include <gtest/gtest.h>

#include <fstream>
#include <quillbox/edits.hpp>
#include <quillbox/reading.hpp>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace quillbox {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(QUILLBOX_FIXTURES) + "/real/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::string replaced(std::string text, const std::string& old_line, const std::string& new_line) {
  const std::size_t at = text.find(old_line);
  EXPECT_NE(at, std::string::npos) << old_line;
  if (at != std::string::npos) text.replace(at, old_line.size(), new_line);
  return text;
}

struct RealFile {
  const char* name;
  const char* section;
  const char* key;         // a key that stands in the file
  const char* line;        // its line
  const char* set_line;    // the line after a set of "NEW"
  const char* unset_line;  // a line that an unset of `unset_key` removes
  const char* unset_section;
  const char* unset_key;
  const char* added;  // what an add of k = v in section [quillbox-test] appends
};

const RealFile kFiles[] = {
    {"php.ini", "PHP", "memory_limit", "memory_limit = 128M\n", "memory_limit = NEW\n",
     "cli_server.color = On\n", "CLI Server", "cli_server.color", "\n[quillbox-test]\nk = v\n"},
    {"my.cnf", "client-server", "socket", "socket = /run/mysqld/mysqld.sock\n", "socket = NEW\n",
     "socket = /run/mysqld/mysqld.sock\n", "client-server", "socket", "\n[quillbox-test]\nk = v\n"},
    {"smb.conf", "global", "workgroup", "   workgroup = WORKGROUP\n", "   workgroup = NEW\n",
     "   log file = /var/log/samba/log.%m\n", "global", "log file", "[quillbox-test]\n   k = v\n"},
    {"apt-daily.service", "Service", "Type", "Type=oneshot\n", "Type=NEW\n",
     "ExecStartPre=-/usr/lib/apt/apt-helper wait-online\n", "Service", "ExecStartPre",
     "[quillbox-test]\nk=v\n"},
    {"vim.desktop", "Desktop Entry", "Exec", "Exec=vim %F\n", "Exec=NEW\n", "Terminal=true\n",
     "Desktop Entry", "Terminal", "\n[quillbox-test]\nk=v\n"},
};

void check(const RealFile& file, const std::string& before, bool crlf, const std::string& mark) {
  auto form = [&](const std::string& text) { return mark + (crlf ? with_crlf(text) : text); };
  test::TempDir dir;
  dir.write("f", form(before));
  ASSERT_TRUE(quillbox::apply(dir.file("f"), Edits().set(file.section, file.key, "NEW")));
  EXPECT_EQ(dir.read("f"), form(replaced(before, file.line, file.set_line)));

  dir.write("f", form(before));
  ASSERT_TRUE(quillbox::apply(dir.file("f"), Edits().unset(file.unset_section, file.unset_key)));
  EXPECT_EQ(dir.read("f"), form(replaced(before, file.unset_line, "")));

  dir.write("f", form(before));
  ASSERT_TRUE(quillbox::apply(dir.file("f"), Edits().set("quillbox-test", "k", "v")));
  EXPECT_EQ(dir.read("f"), form(before + file.added));
  Result<Profile> read = Profile::load(dir.file("f"), Syntax::modern);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->value("quillbox-test", "k"), "v");
  EXPECT_EQ(read->values(file.section, file.key).size(), 1u);
}

TEST(ModernRealFiles, EditsChangeOnlyTheirLinesAsStoredInCrLfAndMarked) {
  for (const RealFile& file : kFiles) {
    SCOPED_TRACE(file.name);
    const std::string before = fixture(file.name);
    ASSERT_FALSE(before.empty());
    check(file, before, false, "");
    check(file, before, true, "");
    check(file, before, true, "\xEF\xBB\xBF");
  }
}

TEST(ModernRealFiles, UnsetSectionKeepsTheCommentsOfTheNextHeader) {
  const std::string before = fixture("smb.conf");
  Result<Edited> edited = edit_text(before, Edits().unset_section("printers"));
  ASSERT_TRUE(edited);
  const std::size_t from = before.find("[printers]\n");
  const std::size_t to = before.find("# Windows clients look");
  ASSERT_LT(from, to);
  EXPECT_EQ(edited->text, before.substr(0, from) + before.substr(to));
}

}  // namespace
}  // namespace quillbox
