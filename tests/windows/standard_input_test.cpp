// A value read from standard input on Windows: its bytes are in the form
// that the program's output gives a pipe or file, the console's code page
// (UTF-8 without a console), so that what `read` printed reads back as it
// was. The real console is tested through the console host
// (console_test.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/standard_streams.h"
#include "platform/windows/stream_text.h"
#include "platform/windows/system_calls.h"

namespace quillbox::test {
namespace {

UINT console_code_page = 0;

UINT WINAPI fake_input_code_page() {
  return console_code_page;
}

class WindowsStandardInput : public ::testing::Test {
 protected:
  void SetUp() override { platform::calls().GetConsoleCP = fake_input_code_page; }
  void TearDown() override { platform::calls() = platform::real_calls(); }

  static std::string text_of(UINT code_page, const std::string& bytes) {
    console_code_page = code_page;
    return platform::text_from_standard_input(bytes);
  }
};

const std::string kCafe = "caf\xC3\xA9";                // café
const std::string kNihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本

TEST_F(WindowsStandardInput, BytesAreTakenInTheConsolesCodePage) {
  const struct {
    UINT code_page;  // 0: no console
    std::string bytes;
    std::string text;
  } cases[] = {
      {0, "caf\xE9", "caf\xE9"},  // no console: UTF-8, whatever the bytes
      {0, kCafe, kCafe},
      {65001, kCafe, kCafe},
      {65001, "caf\xE9", "caf\xE9"},
      {850, "caf\x82", kCafe},
      {437, "caf\x82", kCafe},
      {1252, "caf\xE9", kCafe},
      {1252, kCafe, "caf\xC3\x83\xC2\xA9"},  // UTF-8 in 1252 is two characters
      {932, "\x93\xFA\x96\x7B", kNihon},
      // A byte that makes no character there passes as it is.
      {932, "\x93\xFA\x96", "\xE6\x97\xA5\x96"},
      {932, "\x81=\x93\xFA", "\x81=\xE6\x97\xA5"},  // a lead byte without its trail
      {850, std::string("a\0b", 3), std::string("a\0b", 3)},
      {850, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + c.bytes);
    EXPECT_EQ(text_of(c.code_page, c.bytes), c.text);
  }
}

// Every text that a code page holds comes back from the bytes that the
// program prints for it.
TEST_F(WindowsStandardInput, WhatTheProgramPrintsReadsBackAsItWas) {
  const struct {
    UINT code_page;
    std::string text;
  } cases[] = {
      {850, kCafe + "\xC3\x9F\xC3\x86\xE2\x95\xAC"},   // café ßÆ╬
      {437, kCafe + "\xC3\xB1\xCE\xA3\xE2\x88\x9A"},   // café ñΣ√
      {1252, kCafe + "\xE2\x82\xAC\xC5\x93\xC3\xBF"},  // café €œÿ
      {932, kNihon + "=\xEF\xBD\xB1\xE3\x81\x82"},     // 日本=ｱあ
      {1251, "\xD0\x96\xD1\x8F"},                      // Жя
      {65001, kCafe + " " + kNihon + " \xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + c.text);
    const std::string printed =
        c.code_page == CP_UTF8 ? c.text : platform::code_page_text(c.text, c.code_page);
    EXPECT_EQ(printed.find('?'), std::string::npos) << "the code page lacks a character";
    EXPECT_EQ(text_of(c.code_page, printed), c.text);
  }
}

}  // namespace
}  // namespace quillbox::test
