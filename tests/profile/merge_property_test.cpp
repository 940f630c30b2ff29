// On generated profiles, the one-pass merge leaves exactly the bytes that
// writing the source's keys one by one with the plain write leaves.
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <cstdio>
#include <cstdlib>
#include <quillbox/reading.hpp>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "profile/core/text_block.h"
#include "profile/merge/merge_pass.h"
#include "profile/merge/source_sections.h"
#include "profile/write/safe_replacement.h"
#include "support/temp_dir.h"
#include "support/utf16_stored.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

using test::TempDir;

// Lines that stress where a write puts its key line and what it moves.
const char* const kTargetLines[] = {
    "k1=1",   "K1=2", "  k2 = x", "k2=3", "k3=",   "k1 =4",       "\tk4=five  ", "",
    "",       "   ",  "\t",       "; c",  ";k1=9", "  more",      "text",        "  ;c=1",
    "  [x=1", "=5",   "k5=a=b",   "k6=t", "\x0c",  "k\xC3\xA9=1", "\r\x0b"};
const char* const kSourceLines[] = {
    "k1=s1", "K1=s2", "k2 =s3", "k6=s4", "k3=", "k7=   ", "=5", "  [x=1", "  ;c=7", "; c", "",
    "k1=dup", "x", "k5=a=b", "K6=s5", "  k8 =  s6 ", "k\xC3\x89=2",
    // Values and names that the write refuses, first or later in their key.
    "k1=c\rr", "k9=a\rb", "k\r9=1", "k9=ok"};
const char* const kTargetSections[] = {"A", "a", "B", "C", " A ", "Z"};
const char* const kSourceSections[] = {"A", "a", "B", "D", "", "C", "E"};

template <std::size_t N>
const char* pick(std::mt19937& random, const char* const (&pool)[N]) {
  return pool[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

int below(std::mt19937& random, int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(random);
}

template <std::size_t L, std::size_t S>
std::string generate(std::mt19937& random, const char* const (&lines)[L],
                     const char* const (&sections)[S], bool target, int size) {
  const char* end = target && below(random, 3) == 0 ? "\r\n" : "\n";
  std::string text = target && below(random, 10) == 0 ? "\xEF\xBB\xBF" : "";
  int preamble = below(random, 3) == 0 ? below(random, 3) : 0;
  for (int i = 0; i < preamble; ++i) text.append(pick(random, lines)).append(end);
  for (int s = below(random, size); s > 0; --s) {
    text.append("[").append(pick(random, sections)).append("]").append(end);
    for (int i = below(random, size + 1); i > 0; --i) text.append(pick(random, lines)).append(end);
  }
  if (!text.empty() && below(random, 5) == 0) text.resize(text.size() - 1);  // no last line end
  if (target && below(random, 20) == 0) text.append("\x1a[Z]\nz=1\n");
  return text;
}

// The merge as the key-by-key plain writes carry it out; the source's
// number of section header lines.
std::size_t merge_key_by_key(const std::string& target, const std::string& source) {
  Result<Profile> profile = Profile::load(source);
  if (!profile) return 0;
  const std::vector<std::string_view> sections = profile->sections();
  for (std::string_view section_name : sections) {
    if (section_name.empty()) continue;
    const std::string section(section_name);
    for (std::string_view key_name : profile->keys(section)) {
      // Keys that the write refuses: each would read back as another line.
      if (key_name.empty() || key_name.front() == '[' || key_name.front() == ';' ||
          key_name.find('\r') != std::string_view::npos) {
        continue;
      }
      const std::string key(key_name);
      const std::string value(profile->value(section, key).value_or(""));
      std::int16_t written =
          write_profile_string(section.c_str(), key.c_str(), value.c_str(), target.c_str());
      if (!value.empty() && value.find('\r') == std::string::npos) {
        EXPECT_GT(written, 0) << section << " " << key;
      }
    }
  }
  return sections.size();
}

// QUILLBOX_MERGE_ROUNDS asks for more (or fewer) generated profiles.
int rounds() {
  const char* asked = std::getenv("QUILLBOX_MERGE_ROUNDS");
  return asked != nullptr ? std::atoi(asked) : 300;
}

TEST(MergeProperty, OnePassEqualsKeyByKeyWrites) {
  std::mt19937 random(20261222);
  TempDir dir;
  for (int round = 0, last = rounds(); round < last; ++round) {
    int size = round % 10 == 9 ? 16 : 6;  // now and then larger profiles
    std::string source = generate(random, kSourceLines, kSourceSections, false, size);
    bool missing = below(random, 10) == 0;
    std::string target = generate(random, kTargetLines, kTargetSections, true, size);
    dir.write("source.ini", source);
    std::string once = dir.file("once.ini"), each = dir.file("each.ini");
    std::remove(once.c_str());
    std::remove(each.c_str());
    if (!missing) {
      dir.write("once.ini", target);
      dir.write("each.ini", target);
    }
    std::int16_t result = merge_profiles(once.c_str(), dir.file("source.ini").c_str());
    std::size_t headers = merge_key_by_key(each, dir.file("source.ini"));
    SCOPED_TRACE("round " + std::to_string(round) + "\nsource:\n" + source + "\ntarget:\n" +
                 (missing ? "(missing)" : target));
    ASSERT_EQ(static_cast<std::size_t>(result), headers);
    ASSERT_EQ(dir.exists("once.ini"), dir.exists("each.ini"));
    if (dir.exists("each.ini")) {
      ASSERT_EQ(dir.read("once.ini"), dir.read("each.ini"));
    }
  }
}

// The source's text and the merge pass's output, with both profiles read
// in blocks of block_size bytes.
std::pair<std::string, std::string> merge_in_blocks(const std::string& target,
                                                    const std::string& source, bool missing,
                                                    std::size_t block_size) {
  LineReader source_lines(source, block_size);
  std::optional<TextBlock> text = TextBlock::read(source_lines);
  if (!text) return {};
  SourceSections sections(text->text());
  LineReader input(missing ? std::string_view() : target, block_size);
  std::string merged;
  LineWriter output(merged);
  run_pass(input, output, [&](LineReader& in, LineWriter& out, bool&) -> std::int16_t {
    run_merge_pass(in, out, sections, missing);
    return 1;
  });
  return {std::string(text->text()), merged};
}

// Read in blocks of a few bytes, every line comes in pieces, names and
// values cut anywhere, also where one name of the target begins with a
// whole name of the source: the source's text and the merge are as from
// whole lines.
TEST(MergeProperty, LinesInPiecesMergeAsWholeLines) {
  const char* const target_sections[] = {"A", "a", "AB", "a b", "B", " A ", "BA", "Z"};
  std::mt19937 random(20260103);
  for (int round = 0; round < 300; ++round) {
    const std::string source = generate(random, kSourceLines, kSourceSections, false, 6);
    const std::string target = generate(random, kTargetLines, target_sections, true, 6);
    const bool missing = below(random, 10) == 0;
    const auto whole = merge_in_blocks(target, source, missing, LineReader::kDefaultBlockSize);
    for (std::size_t block_size : {1, 2, 3, 5, 8}) {
      ASSERT_EQ(merge_in_blocks(target, source, missing, block_size), whole)
          << "round " << round << ", blocks of " << block_size << "\nsource:\n"
          << source << "\ntarget:\n"
          << target;
    }
  }
}

// A target stored in UTF-16, read in blocks of a few bytes, merges as its
// text in UTF-8 does: the lines copied whole, in pieces and from what the
// merge gathered of them keep their stored bytes, and what the merge
// writes is encoded.
TEST(MergeProperty, Utf16TargetsInPiecesMergeAsTheirText) {
  using test::Utf16Order;
  const char* const target_sections[] = {"A", "a", "AB", "a b", "B", " A ", "BA", "Z"};
  std::mt19937 random(20270104);
  for (int round = 0; round < 200; ++round) {
    const std::string source = generate(random, kSourceLines, kSourceSections, false, 6);
    std::string target = generate(random, kTargetLines, target_sections, true, 6);
    // A UTF-8 mark would be a character of the UTF-16 text.
    if (target.starts_with("\xEF\xBB\xBF")) target.erase(0, 3);
    const std::string merged =
        merge_in_blocks(target, source, false, LineReader::kDefaultBlockSize).second;
    for (Utf16Order order : {Utf16Order::little_endian, Utf16Order::big_endian}) {
      const std::string stored = test::utf16_stored(target, order);
      for (std::size_t block_size : {1, 2, 3, 5, 8, 64}) {
        ASSERT_EQ(merge_in_blocks(stored, source, false, block_size).second,
                  test::utf16_stored(merged, order))
            << "round " << round << ", blocks of " << block_size << "\nsource:\n"
            << source << "\ntarget:\n"
            << target;
      }
    }
  }
}

}  // namespace
}  // namespace quillbox
