// On generated profiles and generated batches, apply() leaves exactly the
// bytes and gives exactly the results of the edits' commands run one after
// another, and edit_text() makes exactly what apply() does of the same bytes.
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <cstdio>
#include <cstdlib>
#include <quillbox/edits.hpp>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::TempDir;
using Kind = Edits::Kind;

// Lines that move under the rules: duplicates and case variants of the keys
// that edits name, indents, comments, blank and blank-only lines, lists.
const char* const kLines[] = {
    "k1=1", "K1=2",  "  k2 = x", "k2=3",  "k3=",        "list=x,y", "LIST=,y,,x", "\tk4=five  ",
    "",     "",      "   ",      "\t",    "; c",        ";k1=v",    "  more",     "text",
    "=5",   "a=b=c", "k5=v",     " k5=V", "\x0c",       "  ;k1=1",  "list=",      "k2=v",
    "x,y",  "k1 =v", "\t k1=y",  "k6=a",  "k\xC3\xA9=1"};
const char* const kSections[] = {"A", "a", "B", "C", " A", "a]x"};

// Names that edits use: the same names in other cases, names absent from
// the profiles, keys beginning or ending with blanks. (Names that the
// write refuses refuse the whole batch, which other tests check.)
const char* const kEditSections[] = {"A", "a", "B", "b", "C", "D", " A", "a x"};
const char* const kKeys[] = {"k1", "K1",  "k2",  "k5",        "list", "List",
                             "k7", " k5", "k1 ", "k\xC3\xA9", ""};
// A list is the value of a key with a name; the empty key names none.
const char* const kListKeys[] = {"k1", "k2", "list", "List", "k7", " k5"};
const char* const kValues[] = {"v", "V", "1", "x,y", "", "  y", "x"};
const char* const kElements[] = {"x", "X", "y", "z", ""};

template <std::size_t N>
const char* pick(std::mt19937& random, const char* const (&pool)[N]) {
  return pool[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

int below(std::mt19937& random, int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(random);
}

std::string generate_profile(std::mt19937& random) {
  const char* end = below(random, 3) == 0 ? "\r\n" : "\n";
  std::string text = below(random, 8) == 0 ? "\xEF\xBB\xBF" : "";
  if (below(random, 12) == 0) return text;
  for (int i = below(random, 4) == 0 ? below(random, 3) : 0; i > 0; --i) {
    text.append(pick(random, kLines)).append(end);
  }
  for (int s = below(random, 6); s > 0; --s) {
    text.append("[").append(pick(random, kSections)).append("]").append(end);
    for (int i = below(random, 7); i > 0; --i) text.append(pick(random, kLines)).append(end);
  }
  if (below(random, 4) == 0) text.append(end).append("  ").append(end);  // blank lines at the end
  if (!text.empty() && below(random, 6) == 0) text.resize(text.size() - 1);  // no last line end
  return text;
}

struct GeneratedEdit {
  Kind kind;
  std::string section, key, text, data;
};

std::vector<GeneratedEdit> generate_edits(std::mt19937& random, int most) {
  std::vector<GeneratedEdit> edits(1 + below(random, most));
  for (GeneratedEdit& edit : edits) {
    edit.kind = static_cast<Kind>(below(random, 14));
    edit.section = pick(random, kEditSections);
    if (edit.kind == Kind::remove_section) continue;
    bool list = edit.kind >= Kind::add_to_list;
    edit.key = list ? pick(random, kListKeys) : pick(random, kKeys);
    bool valued = edit.kind != Kind::comment_out && edit.kind != Kind::remove;
    if (valued) edit.text = list ? pick(random, kElements) : pick(random, kValues);
    if (edit.kind == Kind::replace_in_list) edit.data = pick(random, kElements);
  }
  return edits;
}

// A long run into one key: mostly list edits, now and then another edit of
// the key, so that lists kept from one list edit to the next meet them.
std::vector<GeneratedEdit> generate_list_run(std::mt19937& random, int length) {
  const char* section = pick(random, kEditSections);
  const char* key = pick(random, kListKeys);
  std::vector<GeneratedEdit> edits(static_cast<std::size_t>(length));
  for (GeneratedEdit& edit : edits) {
    int choice = below(random, 12);
    edit.kind = choice < 5    ? Kind::add_to_list
                : choice < 8  ? Kind::remove_from_list
                : choice < 10 ? Kind::replace_in_list
                              : static_cast<Kind>(below(random, 11));
    edit.section = section;
    edit.key = key;
    bool list = edit.kind >= Kind::add_to_list;
    if (edit.kind == Kind::remove_section) edit.kind = Kind::write;
    bool valued = edit.kind != Kind::comment_out && edit.kind != Kind::remove;
    if (valued) edit.text = list ? pick(random, kElements) : pick(random, kValues);
    if (edit.kind == Kind::replace_in_list) edit.data = pick(random, kElements);
  }
  return edits;
}

Edits batch_of(const std::vector<GeneratedEdit>& generated) {
  Edits edits;
  for (const GeneratedEdit& e : generated) edits.add({e.kind, e.section, e.key, e.text, e.data});
  return edits;
}

// The edit's command on the file.
std::int16_t run_command(const GeneratedEdit& e, const char* file) {
  const char* s = e.section.c_str();
  const char* k = e.key.c_str();
  const char* t = e.text.c_str();
  switch (e.kind) {
    case Kind::write:
      return write_profile_string(s, k, t, file);
    case Kind::write_quoted:
      return write_profile_quoted(s, k, t, file);
    case Kind::write_blind:
      return write_profile_blind(s, k, t, file);
    case Kind::prepend:
      return insert_profile_string(s, k, t, file);
    case Kind::append:
      return append_profile_string(s, k, t, file);
    case Kind::write_pair:
      return write_profile_pair(s, k, t, file);
    case Kind::delete_pair:
      return delete_profile_pair(s, k, t, file);
    case Kind::comment_pair:
      return comment_profile_pair(s, k, t, file);
    case Kind::comment_out:
      return comment_profile_key(s, k, file);
    case Kind::remove:
      return delete_profile_key(s, k, file);
    case Kind::remove_section:
      return delete_profile_section(s, file);
    case Kind::add_to_list:
      return add_to_profile_list(file, s, k, t, nullptr);
    case Kind::remove_from_list:
      return remove_from_profile_list(file, s, k, t);
    case Kind::replace_in_list:
      return replace_in_profile_list(file, s, k, t, e.data.c_str());
    case Kind::read:
    case Kind::read_section:
    case Kind::list_sections:
    case Kind::list_keys:
    case Kind::clean_up:
    case Kind::merge:
      break;  // not generated: no edits
    case Kind::set:
    case Kind::add:
    case Kind::unset:
    case Kind::unset_section:
    case Kind::comment:
    case Kind::uncomment:
      break;  // not generated: the modern edits have a differential test of their own
  }
  return -1;
}

std::string describe(const std::vector<GeneratedEdit>& edits) {
  std::string text;
  for (const GeneratedEdit& e : edits) {
    text += std::to_string(static_cast<int>(e.kind)) + " [" + e.section + "] '" + e.key + "' '" +
            e.text + "' '" + e.data + "'\n";
  }
  return text;
}

// QUILLBOX_BATCH_ROUNDS asks for more (or fewer) generated cases.
int rounds() {
  const char* asked = std::getenv("QUILLBOX_BATCH_ROUNDS");
  return asked != nullptr ? std::atoi(asked) : 600;
}

TEST(BatchDifferential, ApplyEqualsTheCommandsOneAfterAnother) {
  std::mt19937 random(20260311);
  TempDir dir;
  std::string batch_file = dir.file("batch.ini"), each_file = dir.file("each.ini");
  for (int round = 0, last = rounds(); round < last; ++round) {
    bool missing = below(random, 10) == 0;
    std::string profile = generate_profile(random);
    // Now and then long batches, whose runs of edits meet in one section,
    // and long runs of edits into one key.
    std::vector<GeneratedEdit> generated = round % 7 == 6
                                               ? generate_list_run(random, 20 + below(random, 40))
                                               : generate_edits(random, round % 5 == 4 ? 40 : 10);
    std::remove(batch_file.c_str());
    std::remove(each_file.c_str());
    if (!missing) {
      dir.write("batch.ini", profile);
      dir.write("each.ini", profile);
    }
    SCOPED_TRACE("round " + std::to_string(round) + "\nprofile:\n" +
                 (missing ? "(missing)" : profile) + "\nedits:\n" + describe(generated));

    std::vector<std::int16_t> expected;
    for (const GeneratedEdit& e : generated) expected.push_back(run_command(e, each_file.c_str()));
    const Edits batch = batch_of(generated);
    Result<Applied> applied = quillbox::apply(batch_file, batch);

    ASSERT_TRUE(applied.has_value()) << static_cast<int>(applied.error());
    ASSERT_EQ(applied->results, expected);
    ASSERT_EQ(dir.exists("batch.ini"), dir.exists("each.ini"));
    if (dir.exists("each.ini")) {
      ASSERT_EQ(dir.read("batch.ini"), dir.read("each.ini"));
    }
    if (missing) continue;  // a text in memory is always there

    Result<Edited> edited = quillbox::edit_text(profile, batch);
    ASSERT_TRUE(edited.has_value()) << edited.message();
    EXPECT_EQ(edited->text, dir.read("batch.ini"));
    EXPECT_EQ(edited->applied.results, applied->results);
    EXPECT_EQ(edited->applied.changed, applied->changed);
    ASSERT_EQ(edited->applied.written, applied->written);
  }
}

}  // namespace
}  // namespace quillbox
