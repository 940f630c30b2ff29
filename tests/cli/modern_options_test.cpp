#include "cli/modern_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillbox::cli {
namespace {

constexpr CommandGrammar kSet = {
    "set", Option::dry_run | Option::diff | Option::stdin_value | Option::lock_timeout, 4, 4};
constexpr CommandGrammar kGet = {"get", Option::default_text | Option::format, 1, 3};

Result<CommandOptions> read(std::vector<std::string> words, const CommandGrammar& grammar) {
  static std::vector<std::string> kept;
  kept = std::move(words);
  return read_command_options(kept, grammar);
}

TEST(ModernOptions, OptionsComeBeforeTheOperandsAndDashDashEndsThem) {
  Result<CommandOptions> options =
      read({"-n", "--diff", "--lock-timeout=2.5", "--", "p.ini", "S", "-k", "--diff"}, kSet);
  ASSERT_TRUE(options) << options.message();
  EXPECT_TRUE(options->dry_run);
  EXPECT_TRUE(options->diff);
  EXPECT_EQ(options->lock_timeout, std::chrono::milliseconds(2500));
  EXPECT_EQ(options->operands, (std::vector<std::string_view>{"p.ini", "S", "-k", "--diff"}));
  // After the first operand every word is one, "-" alone included.
  options = read({"p.ini", "S", "k", "--diff"}, kSet);
  ASSERT_TRUE(options);
  EXPECT_FALSE(options->diff);
  options = read({"--stdin", "-", "S", "k"}, kSet);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->operands.front(), "-");
}

TEST(ModernOptions, ValuesComeAfterEqualsOrAsTheNextWord) {
  Result<CommandOptions> options = read({"--format", "json", "--default=", "p.ini"}, kGet);
  ASSERT_TRUE(options) << options.message();
  EXPECT_EQ(options->format, Format::json);
  EXPECT_EQ(options->default_text, "");
  EXPECT_FALSE(read({"p.ini"}, kGet)->default_text.has_value());
}

TEST(ModernOptions, HelpEndsTheReading) {
  Result<CommandOptions> options = read({"--help", "--bogus"}, kSet);
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->help);
}

TEST(ModernOptions, RefusesWrongUse) {
  const struct {
    std::vector<std::string> words;
    const CommandGrammar& grammar;
    std::string_view message;
  } cases[] = {
      {{"--bogus", "p.ini", "S", "k", "v"}, kSet, "set: unknown option '--bogus'"},
      {{"--format=json", "p.ini", "S", "k", "v"}, kSet, "set: unknown option '--format'"},
      {{"-x", "p.ini"}, kGet, "get: unknown option '-x'"},
      {{"--diff=yes", "p.ini", "S", "k", "v"}, kSet, "set: the option '--diff' takes no value"},
      {{"--format=xml", "p.ini"}, kGet, "get: the option '--format' cannot take the value 'xml'"},
      {{"--format"}, kGet, "get: the option '--format' needs a value"},
      {{"--lock-timeout=-1", "p", "S", "k", "v"}, kSet, "cannot take the value '-1'"},
      {{"--lock-timeout=1x", "p", "S", "k", "v"}, kSet, "cannot take the value '1x'"},
      {{"p.ini", "S", "k"}, kSet, "set: too few operands"},
      {{"p.ini", "S", "title", "hello", "world"}, kSet, "set: too many operands"},
      {{"--stdin", "p.ini", "S", "k", "v"}, kSet, "set: too many operands"},
      {{}, kGet, "get: too few operands"},
      {{"p.ini", "S", "k", "x"}, kGet, "get: too many operands"},
      {{"--bad\nname", "p.ini"}, kGet, "unknown option '--bad\\nname'"},
  };
  for (const auto& c : cases) {
    const Result<CommandOptions> options = read(c.words, c.grammar);
    ASSERT_FALSE(options) << c.message;
    EXPECT_EQ(options.error(), Error::refused);
    EXPECT_NE(options.message().find(c.message), std::string::npos) << options.message();
  }
}

TEST(ModernOptions, SecondsOfALockTimeout) {
  EXPECT_EQ(seconds_of("10"), std::chrono::milliseconds(10000));
  EXPECT_EQ(seconds_of("0"), std::chrono::milliseconds(0));
  EXPECT_EQ(seconds_of("0.001"), std::chrono::milliseconds(1));
  for (std::string_view bad : {"", "-0.5", "1e3", "nan", "inf", "86401", " 1", "1 "}) {
    EXPECT_FALSE(seconds_of(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace quillbox::cli
