// Standard output and standard error on Windows, through the call table: a
// console gets UTF-16 whatever its code page, a pipe or file gets the
// console's output code page (UTF-8 without a console), and a character that
// one write cuts short arrives whole with the next. The real console is
// tested through the console host (console_test.cpp).
#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/standard_streams.h"
#include "platform/windows/system_calls.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

// What the fake calls stand for and what they were given.
struct FakeConsole {
  bool is_console = false;
  UINT code_page = 0;
  DWORD console_error = ERROR_SUCCESS;  // WriteConsoleW fails with it when set
  std::string bytes;                    // given to WriteFile
  std::wstring text;                    // given to WriteConsoleW
  bool pair_split = false;              // a console piece ended inside a surrogate pair
};

FakeConsole fake;

BOOL WINAPI fake_console_mode(HANDLE, LPDWORD mode) {
  if (!fake.is_console) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
  return TRUE;
}

UINT WINAPI fake_output_code_page() {
  return fake.code_page;
}

BOOL WINAPI fake_write_file(HANDLE, LPCVOID buffer, DWORD count, LPDWORD put, LPOVERLAPPED) {
  fake.bytes.append(static_cast<const char*>(buffer), count);
  *put = count;
  return TRUE;
}

BOOL WINAPI fake_write_console(HANDLE, const VOID* buffer, DWORD count, LPDWORD put, LPVOID) {
  if (fake.console_error != ERROR_SUCCESS) {
    SetLastError(fake.console_error);
    return FALSE;
  }
  const wchar_t* units = static_cast<const wchar_t*>(buffer);
  if (count > 0 && IS_HIGH_SURROGATE(units[count - 1])) fake.pair_split = true;
  fake.text.append(units, count);
  *put = count;
  return TRUE;
}

class WindowsStreamOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = FakeConsole{};
    platform::calls().GetConsoleMode = fake_console_mode;
    platform::calls().GetConsoleOutputCP = fake_output_code_page;
    platform::calls().WriteFile = fake_write_file;
    platform::calls().WriteConsoleW = fake_write_console;
  }
  void TearDown() override { platform::calls() = platform::real_calls(); }
};

TEST_F(WindowsStreamOutput, EachStreamGetsTheFormItsReaderTakes) {
  const std::string cafe = "caf\xC3\xA9 \xE4\xB8\xAD";  // café 中
  const std::string many(65535, 'a');
  const std::string xs(8191, 'x');
  const struct {
    const char* what;
    bool console;
    UINT code_page;
    std::vector<std::string> writes;
    std::string bytes;  // to WriteFile
    std::wstring text;  // to WriteConsoleW
  } cases[] = {
      {"a console in OEM 437", true, 437, {cafe + "\r\n"}, "", L"caf\u00E9 \u4E2D\r\n"},
      {"a console, a character cut between writes",
       true,
       437,
       {"caf\xC3", "\xA9 \xE4", "\xB8\xAD\r\n"},
       "",
       L"caf\u00E9 \u4E2D\r\n"},
      {"a console, bytes that begin no character shown as its code page has them",
       true,
       1252,
       {"\xE9t\xE9\r\n"},
       "",
       L"\u00E9t\u00E9\r\n"},
      {"a console in UTF-8, such a byte",
       true,
       CP_UTF8,
       {"a\xFF"
        "b"},
       "",
       L"a\uFFFDb"},
      {"a console, long text, a surrogate pair at WriteConsoleW's edge",
       true,
       437,
       {xs + "\xF0\x9F\x98\x80" + xs},
       "",
       std::wstring(8191, L'x') + L"\U0001F600" + std::wstring(8191, L'x')},
      {"no console: UTF-8, bytes as they are",
       false,
       0,
       {cafe + "\r\n", "abc\r\r\n", "\xFF\n"},
       cafe + "\r\nabc\r\r\n\xFF\n",
       L""},
      {"a pipe under a UTF-8 console",
       false,
       CP_UTF8,
       {"caf\xC3", "\xA9 \xFF"},
       "caf\xC3\xA9 \xFF",
       L""},
      {"OEM 437, what it cannot hold as ?", false, 437, {cafe + "\r\n"}, "caf\x82 ?\r\n", L""},
      {"ANSI 1252, a character cut between writes",
       false,
       1252,
       {"caf\xC3", "\xA9 \xE4\xB8", "\xAD"},
       "caf\xE9 ?",
       L""},
      {"ANSI 1252, bytes that begin no character pass",
       false,
       1252,
       {"\xFF\x80\xC3(\r\n"},
       "\xFF\x80\xC3(\r\n",
       L""},
      {"ANSI 1252, a character across the conversion's pieces",
       false,
       1252,
       {many + "\xC3\xA9"},
       many + "\xE9",
       L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake = FakeConsole{c.console, c.code_page};
    for (const std::string& text : c.writes) {
      EXPECT_TRUE(platform::write_to_stream(platform::kStandardOutput, text));
    }
    EXPECT_EQ(fake.bytes, c.bytes);
    EXPECT_TRUE(fake.text == c.text) << "WriteConsoleW got " << fake.text.size() << " units";
    EXPECT_FALSE(fake.pair_split);
  }
}

TEST_F(WindowsStreamOutput, AFailedConsoleWriteFailsWithTheSystemsError) {
  fake = FakeConsole{true, 437, ERROR_NO_DATA};
  platform::StreamWriter output(platform::kStandardError);
  output.write("caf\xC3\xA9\r\n");
  EXPECT_FALSE(output.flush());
  platform::StreamWriter other(platform::kStandardOutput);
  fake.console_error = ERROR_DISK_FULL;
  other.write("x");
  EXPECT_FALSE(other.flush());
  // Each with its own reason, the system's words for its error.
  EXPECT_NE(output.failure_reason(), "");
  EXPECT_NE(output.failure_reason(), other.failure_reason());
  EXPECT_EQ(output.failure_reason().find("error "), std::string::npos) << output.failure_reason();
}

// The engine's own dump of a section reaches standard output the same way.
TEST_F(WindowsStreamOutput, PrintProfileSectionTakesTheCodePageToo) {
  TempDir dir;
  dir.write("p.ini", "[S]\r\nk=caf\xC3\xA9\r\n");
  fake = FakeConsole{false, 1252};
  EXPECT_GT(print_profile_section("S", dir.file("p.ini").c_str()), 0);
  EXPECT_EQ(fake.bytes, "k=caf\xE9\r\n");
}

}  // namespace
}  // namespace quillbox::test
