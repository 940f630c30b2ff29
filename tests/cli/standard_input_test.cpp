// A value operand that begins with '-' is replaced by one word read from
// standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "cli/cli_support.h"
#include "cli/standard_input_word.h"
#include "platform/standard_streams.h"
#include "support/stream_on_file.h"

namespace quillbox::test {
namespace {

const std::string kNoValue = "\nquillbox : no value could be read from standard input...exiting.\n";

struct Case {
  std::string title;
  std::vector<std::string> args;
  std::optional<std::string> input;
  int status;
  std::string out;
  std::string err;
};

TEST(StandardInputValue, IsReadBeforeTheCommandRuns) {
  const std::vector<std::string> read_width = {"read", "colors.ini", "Colors", "Width"};
  auto with = [&read_width](std::string value) {
    std::vector<std::string> args = read_width;
    args.push_back(std::move(value));
    return args;
  };
  const std::vector<Case> cases = {
      {"a word", with("-"), "word\n", 1, "10\n", ""},
      {"blanks before the word", with("-"), " \t\r\n\v\f hello world", 1, "10\n", ""},
      {"any value beginning with -", with("-5"), "  hello world", 1, "10\n", ""},
      {"a long word", with("-"), std::string(100000, 'x'), 1, "10\n", ""},
      {"no input", with("-"), std::nullopt, 4, "", kNoValue},
      {"only blanks", with("-"), " \n\t \n", 4, "", kNoValue},
      {"for every command", {"version", "a", "b", "c", "-"}, std::nullopt, 4, "", kNoValue},
      {"not for other values", with("x-"), std::nullopt, 1, "10\n", ""},
      {"operand count first",
       {"replace_in_list", "f", "s", "k", "-"},
       std::nullopt,
       4,
       "",
       "\nquillbox : The command 'replace_in_list' needs more arguments than what's "
       "supplied...\nEnter quillbox' alone to get help.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ColorsDir dir;
    const Outcome result = run_in(dir, c.args, c.input);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, native_new_lines(c.out));
    EXPECT_EQ(result.err, native_new_lines(c.err));
    EXPECT_EQ(dir.read("colors.ini"), fixture("colors.ini"));
  }
}

// The value goes on as a C text, which a NUL byte would cut short: such a
// value is refused with a message, and nothing is written.
TEST(StandardInputValue, AValueHoldingANulByteIsRefused) {
  const std::string kRefused =
      "\nquillbox : the value read from standard input holds a NUL byte, nothing was changed\n";
  const std::string inputs[] = {std::string("ab\0cd", 5), std::string("\0", 1),
                                std::string(" \0 next", 7)};
  for (const std::string& input : inputs) {
    for (const char* command : {"write", "add_to_list"}) {
      SCOPED_TRACE(std::string(command) + " " + std::to_string(input.size()));
      ColorsDir dir;
      const Outcome result = run_in(dir, {command, "colors.ini", "Colors", "Width", "-"}, input);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, native_new_lines(kRefused));
      EXPECT_EQ(dir.read("colors.ini"), fixture("colors.ini"));
      const Outcome created = run_in(dir, {command, "new.ini", "S", "k", "-"}, input);
      EXPECT_EQ(created.status, 0);
      EXPECT_FALSE(dir.exists("new.ini"));
    }
  }
}

// The word read and what is left to read after it.
struct Taken {
  bool ok;
  std::string word;
  std::string rest;
};

std::string read_rest(int fd) {
  std::string rest;
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) rest.append(chunk, static_cast<size_t>(got));
  return rest;
}

Taken take_from_file(const std::string& text) {
  FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
  std::rewind(file);
  Taken taken;
  {
    StreamOnFile input(fileno(file), platform::kStandardInput);
    const std::optional<std::string> word = cli::read_standard_input_word(input.stream());
    taken.ok = word.has_value();
    taken.word = word.value_or("");
  }
  taken.rest = read_rest(fileno(file));
  std::fclose(file);
  return taken;
}

// A pipe of C runtime descriptors: its reading end, then its writing end.
bool make_pipe(int ends[2]) {
#ifdef _WIN32
  return _pipe(ends, 1 << 16, _O_BINARY) == 0;
#else
  return pipe(ends) == 0;
#endif
}

Taken take_from_pipe(const std::string& text) {
  int ends[2];
  EXPECT_TRUE(make_pipe(ends));
  std::thread writer([&] {
    FILE* stream = fdopen(ends[1], "wb");
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), stream), text.size());
    std::fclose(stream);
  });
  Taken taken;
  {
    StreamOnFile input(ends[0], platform::kStandardInput);
    const std::optional<std::string> word = cli::read_standard_input_word(input.stream());
    taken.ok = word.has_value();
    taken.word = word.value_or("");
  }
  taken.rest = read_rest(ends[0]);
  writer.join();
  close(ends[0]);
  return taken;
}

TEST(StandardInputWord, EndsAtTheNextBlankAndReadsNoFurther) {
  const std::string far_word = std::string(70000, ' ') + "far" + " rest";
  const struct {
    std::string input;
    bool ok;
    std::string word;
    std::string rest;
  } cases[] = {
      {"  hello world", true, "hello", " world"},
      {"\n\tword\nnext\n", true, "word", "\nnext\n"},
      {"last", true, "last", ""},
      {far_word, true, "far", " rest"},
      {"caf\xc3\xa9\xa0x y", true, "caf\xc3\xa9\xa0x", " y"},
      {"", false, "", ""},
      {" \n ", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 20));
    const Taken from_file = take_from_file(c.input);
    EXPECT_EQ(from_file.ok, c.ok);
    EXPECT_EQ(from_file.word, c.word);
    EXPECT_EQ(from_file.rest, c.rest);
    // A pipe cannot give a byte back: the blank that ends the word is taken.
    const Taken from_pipe = take_from_pipe(c.input);
    EXPECT_EQ(from_pipe.ok, c.ok);
    EXPECT_EQ(from_pipe.word, c.word);
    EXPECT_EQ(from_pipe.rest, c.rest.empty() ? "" : c.rest.substr(1));
  }
}

TEST(StandardInputWord, FailedReadGivesNoWord) {
  EXPECT_FALSE(cli::read_standard_input_word(-1));
#ifndef _WIN32  // Windows opens no descriptor on a directory.
  const int directory = open(".", O_RDONLY);
  EXPECT_FALSE(cli::read_standard_input_word(directory));
  close(directory);
#endif
}

}  // namespace
}  // namespace quillbox::test
