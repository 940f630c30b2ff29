// Batches of plain writes, applied by apply() and by the batch pass alone
// with the old contents read in tiny blocks: where the new key lines go,
// how blank lines settle, and how the last section and sections the batch
// appends interplay.
#include <gtest/gtest.h>

#include <optional>
#include <quillbox/edits.hpp>
#include <string>
#include <vector>

#include "profile/batch/batch_pass.h"
#include "profile/core/edit_source.h"
#include "support/native_new_lines.h"
#include "support/temp_dir.h"
#include "text/line_reader.h"
#include "text/line_writer.h"
#include "text_file.h"

namespace quillbox {
namespace {

using test::native_new_lines;
using test::TempDir;

struct Write {
  std::string section, key, value;
};

struct Case {
  const char* what;
  std::optional<std::string> old;  // nullopt: the profile is missing
  std::vector<Write> writes;
  std::string expected;
};

const Case kCases[] = {
    {"missing target",
     std::nullopt,
     {{"S", "k", "v"}, {"T", "j", "w"}},
     native_new_lines("[S]\nk=v\n\n[T]\nj=w\n")},
    {"empty target", "", {{"S", "k", "v"}}, native_new_lines("\n[S]\nk=v\n")},
    {"only the first key line", "[S]\nk=1\nk=1\n", {{"S", "k", "v"}}, "[S]\nk=v\nk=1\n"},
    {"indentation and caller's case", "[S]\n   K=old\n", {{"S", "k", "v"}}, "[S]\n   k=v\n"},
    {"blank before = is part of the name",
     "[S]\nk = old\n",
     {{"S", "k", "v"}},
     "[S]\nk = old\nk=v\n"},
    {"blank lines move behind comments",
     "[S]\na=1\n\n; note\nb=2\n",
     {{"S", "b", "v"}},
     "[S]\na=1\n; note\n\nb=v\n"},
    {"new key before the closing blank lines",
     "[S]\na=1\n\n[T]\n",
     {{"S", "k", "v"}},
     "[S]\na=1\nk=v\n\n[T]\n"},
    {"last section drops its closing blank lines",
     "[S]\na=1\n\n  \n",
     {{"S", "k", "v"}},
     "[S]\na=1\nk=v\n"},
    {"text lines stay",
     "[S]\na=1\n  more\n\n[T]\n",
     {{"S", "k", "v"}},
     "[S]\na=1\n  more\nk=v\n\n[T]\n"},
    {"new key after trailing comments",
     "[S]\na=1\n\n; c\n \n; d\n\n[T]\n",
     {{"S", "k", "v"}},
     "[S]\na=1\n; c\n; d\nk=v\n\n\n\n[T]\n"},
    {"only the first section of a name",
     "[S]\na=1\n[T]\n[s]\nk=1\n",
     {{"S", "k", "v"}},
     "[S]\na=1\nk=v\n[T]\n[s]\nk=1\n"},
    {"lines after the key stay as they are",
     "[S]\n \nk=1\n  \n;c\nz=2\n",
     {{"S", "k", "v"}},
     "[S]\n\nk=v\n  \n;c\nz=2\n"},
    {"a key written twice", "[S]\n", {{"S", "Key", "1"}, {"S", "KEY", "2"}}, "[S]\nKEY=2\n"},
    {"an appended section ends the last one",
     "[S]\na=1\n",
     {{"T", "x", "1"}, {"S", "b", "2"}, {"T", "y", "3"}},
     "[S]\na=1\nb=2\n\n[T]\nx=1\ny=3\n"},
    {"empty value", "[S]\nk=1\n", {{"S", "k", ""}, {"S", "j", ""}}, "[S]\nk=\nj=\n"},
    {"line ends follow the first line",
     "[S]\r\na=1\nb=2",
     {{"S", "a", "v"}, {"T", "k", "w"}},
     "[S]\r\na=v\r\nb=2\r\n\r\n[T]\r\nk=w\r\n"},
    {"byte-order mark kept, text after Ctrl-Z gone",
     "\xEF\xBB\xBF[S]\na=1\n\x1a[T]\n",
     {{"S", "a", "2"}},
     "\xEF\xBB\xBF[S]\na=2\n"},
    {"lines before the first header",
     "; top\n\nx=1\n",
     {{"S", "x", "v"}},
     "; top\n\nx=1\n\n[S]\nx=v\n"},
    {"an add to the last section before a section is appended drops its blank lines",
     "[S]\na=1\n\n \n",
     {{"S", "k", "1"}, {"T", "x", "2"}},
     "[S]\na=1\nk=1\n\n[T]\nx=2\n"},
    {"an add to the last section after a section is appended keeps them",
     "[S]\na=1\n\n \n",
     {{"T", "x", "2"}, {"S", "k", "1"}},
     "[S]\na=1\nk=1\n\n\n\n[T]\nx=2\n"},
    {"adds to the last section before and after a section is appended",
     "[S]\na=1\n\n",
     {{"S", "k", "1"}, {"T", "x", "2"}, {"S", "j", "3"}},
     "[S]\na=1\nk=1\nj=3\n\n[T]\nx=2\n"},
    {"a replace leaves the last section's blank lines as they are",
     "[S]\na=1\n \n",
     {{"S", "a", "2"}, {"T", "x", "1"}},
     "[S]\na=2\n \n\n[T]\nx=1\n"},
    {"a later write goes into the appended section of its name",
     std::nullopt,
     {{"T", "x", "1"}, {"U", "y", "2"}, {"t", "z", "3"}},
     native_new_lines("[T]\nx=1\nz=3\n\n[U]\ny=2\n")},
    {"a header without ] opens its name", "[S\nk=1\n", {{"S", "k", "2"}}, "[S\nk=2\n"},
    {"the walk ends at the next header",
     "[S]\n\n[s]\n \n; c\n\n",
     {{"S", "k", "1"}},
     "[S]\nk=1\n\n[s]\n \n; c\n\n"},
};

Edits batch_of(const std::vector<Write>& writes) {
  Edits edits;
  for (const Write& w : writes) edits.write(w.section, w.key, w.value);
  return edits;
}

TEST(BatchWrites, ApplyPlacesTheLinesAsThePlainWrite) {
  TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::remove(dir.file("p.ini").c_str());
    if (c.old) dir.write("p.ini", *c.old);
    Result<Applied> applied = quillbox::apply(dir.file("p.ini"), batch_of(c.writes));
    ASSERT_TRUE(applied);
    std::vector<std::int16_t> sizes;
    for (const Write& w : c.writes) sizes.push_back(static_cast<std::int16_t>(w.value.size()));
    EXPECT_EQ(applied->results, sizes);
    EXPECT_EQ(dir.read("p.ini"), c.expected);
  }
}

class QueuedWrites final : public EditSource {
 public:
  explicit QueuedWrites(const Edits& edits) : edits_(edits) {}
  std::size_t size() const override { return edits_.size(); }
  Request edit(std::size_t i) const override { return edits_[i]; }

 private:
  const Edits& edits_;
};

// The pass over old contents read in blocks of block_size bytes, with the
// output set up as the replacement sets it up (the old line end, or the
// system's where the old text shows none, and the mark).
std::string passed(const Case& c, std::size_t block_size) {
  test::TextFile input(c.old.value_or(""));
  test::TextFile output;
  LineReader reader(input.fd(), block_size);
  LineWriter writer(output.fd());
  writer.use_crlf(reader.line_end_is_crlf());
  if (reader.had_byte_order_mark()) writer.write("\xEF\xBB\xBF");
  Edits edits = batch_of(c.writes);
  std::vector<std::int16_t> results(edits.size());
  EditResults kept(&results);
  EXPECT_TRUE(run_batch_pass(reader, writer, QueuedWrites(edits), kept, !c.old.has_value()));
  EXPECT_TRUE(writer.flush());
  return output.contents();
}

// Tiny blocks make lines span reads and runs of held lines break anywhere.
TEST(BatchWrites, ThePassGivesTheSameBytesWhateverTheBlocks) {
  for (std::size_t block_size : {std::size_t{3}, std::size_t{1}}) {
    for (const Case& c : kCases) {
      EXPECT_EQ(passed(c, block_size), c.expected) << c.what << " (blocks of " << block_size << ")";
    }
  }
}

}  // namespace
}  // namespace quillbox
