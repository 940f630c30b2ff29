// What the operands of every command mean, however they are given (command
// line, response file, standard input): words beyond those a command takes
// change nothing, an empty file name names no file, and an empty key is the
// name of the key lines that begin with "=".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_support.h"

namespace quillbox::test {
namespace {

const char* const kProfile = "[S]\nk=1\nj=2\nlist=a,b\n=5\n\n[T]\nx=1\n";
const char* const kSource = "[S]\nk=9\n";

// Every command with the operands it takes; `words` names the slots file,
// section, key, value and data in order, of which the command takes the
// first `taken`. The words beyond would each change the outcome if they
// were taken.
struct Command {
  const char* name;
  std::size_t taken;
  std::vector<std::string> words;
};

const std::vector<std::string> kKeyWords = {"p.ini", "S", "k", "zzz", "d"};
const std::vector<std::string> kListWords = {"p.ini", "S", "list", "a", "zzz"};

const Command kCommands[] = {
    {"read", 3, kKeyWords},
    {"read_section", 2, kKeyWords},
    {"list_sections", 1, kKeyWords},
    {"list_keys", 2, kKeyWords},
    {"write", 4, kKeyWords},
    {"write_quoted", 4, kKeyWords},
    {"write_blind", 4, kKeyWords},
    {"write_comment", 3, kKeyWords},
    {"delete", 3, kKeyWords},
    {"remove", 3, kKeyWords},
    {"insert", 4, kKeyWords},
    {"prepend", 4, kKeyWords},
    {"append", 4, kKeyWords},
    {"delete_section", 2, kKeyWords},
    {"write_pair", 4, kKeyWords},
    {"delete_pair", 4, kKeyWords},
    {"comment_pair", 4, kKeyWords},
    {"clean_up", 1, kKeyWords},
    {"merge", 2, {"p.ini", "s.ini", "k", "zzz", "d"}},
    {"add_to_list", 4, kListWords},
    {"remove_from_list", 4, kListWords},
    {"replace_in_list", 5, kListWords},
};

struct Files : TempDir {
  Files() {
    write("p.ini", kProfile);
    write("s.ini", kSource);
  }
};

// What a run leaves: its outcome and the files of its directory.
struct Result {
  Outcome outcome;
  std::vector<std::string> entries;
  std::string profile;
};

Result run_once(const std::vector<std::string>& args, const std::string& response = "",
                std::optional<std::string> input = std::nullopt) {
  Files dir;
  if (!response.empty()) dir.write("cmd", response);
  Result result{run_in(dir, args, std::move(input)), {}, {}};
  if (!response.empty()) std::remove(dir.file("cmd").c_str());
  result.entries = dir.entries();
  if (dir.exists("p.ini")) result.profile = dir.read("p.ini");
  return result;
}

void expect_same(const Result& got, const Result& expected) {
  EXPECT_EQ(got.outcome.status, expected.outcome.status);
  EXPECT_EQ(got.outcome.out, expected.outcome.out);
  EXPECT_EQ(got.outcome.err, expected.outcome.err);
  EXPECT_EQ(got.entries, expected.entries);
  EXPECT_EQ(got.profile, expected.profile);
}

std::vector<std::string> command_line(const Command& c, std::size_t words) {
  std::vector<std::string> args{c.name};
  args.insert(args.end(), c.words.begin(), c.words.begin() + static_cast<long>(words));
  return args;
}

std::string response_file(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text.append(arg).push_back('\n');
  return text;
}

TEST(OperandRules, WordsBeyondThoseACommandTakesChangeNothing) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.name);
    const Result expected = run_once(command_line(c, c.taken));
    const std::vector<std::string> all = command_line(c, c.words.size());
    {
      SCOPED_TRACE("on the command line");
      expect_same(run_once(all), expected);
    }
    {
      SCOPED_TRACE("as surplus lines of a response file");
      expect_same(run_once({"@cmd"}, response_file(all).append("more\nlines\n")), expected);
    }
    if (c.taken < 4) {
      // The value word is read from standard input, and then not used.
      SCOPED_TRACE("a value from standard input that the command does not take");
      std::vector<std::string> args = all;
      args[4].assign(1, '-');
      expect_same(run_once(args, "", "zzz\n"), expected);
    }
  }
}

TEST(OperandRules, AnEmptyFileNameGivesZeroAndTouchesNoFile) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = command_line(c, c.taken);
    args[1] = "";
    const std::string printed = std::string(c.name) == "read" ? native_new_lines("\n") : "";
    const Result on_command_line = run_once(args);
    const Result from_response_file = run_once({"@cmd"}, response_file(args));
    for (const Result* got : {&on_command_line, &from_response_file}) {
      EXPECT_EQ(got->outcome.status, 0);
      EXPECT_EQ(got->outcome.out, printed);
      EXPECT_EQ(got->profile, kProfile);
      EXPECT_EQ(got->entries, (std::vector<std::string>{"p.ini", "s.ini"}));
    }
  }
}

// An empty key matches the key lines whose name is empty ("=5"), and is
// written as such; a list needs a key whose value it is.
struct EmptyKeyCase {
  std::vector<std::string> args;  // after the command word: file p.ini, section S, key ""
  int status;
  std::string profile;
};

const char* const kEmptyKeyProfile = "[S]\na=1\n=10\n\n[T]\nx=1\n";

const EmptyKeyCase kEmptyKeyCases[] = {
    {{"write", "v"}, 1, "[S]\na=1\n=v\n\n[T]\nx=1\n"},
    {{"write_quoted", "v"}, 1, "[S]\na=1\n=\"v\"\n\n[T]\nx=1\n"},
    {{"write_blind", "v"}, 1, "[S]\n=v\na=1\n=10\n\n[T]\nx=1\n"},
    {{"insert", "v"}, 1, "[S]\na=1\n=v10\n\n[T]\nx=1\n"},
    {{"append", "v"}, 1, "[S]\na=1\n=10v\n\n[T]\nx=1\n"},
    {{"write_comment"}, 1, "[S]\na=1\n;=10\n\n[T]\nx=1\n"},
    {{"delete"}, 0, "[S]\na=1\n\n[T]\nx=1\n"},
    {{"write_pair", "10"}, 1, kEmptyKeyProfile},
    {{"delete_pair", "10"}, 1, "[S]\na=1\n\n[T]\nx=1\n"},
    {{"comment_pair", "10"}, 1, "[S]\na=1\n;=10\n\n[T]\nx=1\n"},
    {{"add_to_list", "x"}, 0, kEmptyKeyProfile},
    {{"remove_from_list", "10"}, 0, kEmptyKeyProfile},
    {{"replace_in_list", "10", "y"}, 0, kEmptyKeyProfile},
};

TEST(OperandRules, AnEmptyKeyIsTheKeyOfTheLinesBeginningWithEquals) {
  for (const EmptyKeyCase& c : kEmptyKeyCases) {
    std::vector<std::string> args = {c.args[0], "p.ini", "S", ""};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    SCOPED_TRACE(args[0]);
    std::vector<Outcome> runs;
    for (int way = 0; way < 3; ++way) {
      TempDir dir;
      dir.write("p.ini", kEmptyKeyProfile);
      std::vector<std::string> words = args;
      std::optional<std::string> input;
      if (way == 1) {
        dir.write("cmd", response_file(args));
        words = {"@cmd"};
      }
      if (way == 2) {
        if (args.size() < 5) continue;
        input = args[4];
        input->push_back('\n');
        words[4].assign(1, '-');
      }
      SCOPED_TRACE(way == 0 ? "command line" : way == 1 ? "response file" : "standard input");
      const Outcome got = run_in(dir, words, input);
      EXPECT_EQ(got.status, c.status);
      EXPECT_EQ(got.out, "");
      EXPECT_EQ(dir.read("p.ini"), c.profile);
      const std::vector<std::string> entries =
          way == 1 ? std::vector<std::string>{"cmd", "p.ini"} : std::vector<std::string>{"p.ini"};
      EXPECT_EQ(dir.entries(), entries);
    }
  }
}

TEST(OperandRules, AnEmptyKeyCreatesAMissingProfile) {
  TempDir dir;
  const Outcome got = run_in(dir, {"write", "new.ini", "S", "", "v"});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(dir.read("new.ini"), native_new_lines("[S]\n=v\n"));
}

}  // namespace
}  // namespace quillbox::test
