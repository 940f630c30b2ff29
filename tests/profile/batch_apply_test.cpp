// apply(): batches refused whole, the error of each way a replacement can
// fail, and a batch being one locked replacement.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <quillbox/edits.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "support/native_new_lines.h"
#include "support/temp_dir.h"

// The faults come from the POSIX system-call table.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fault_injection.h"
#endif

namespace quillbox {
namespace {

using test::TempDir;

constexpr const char* kProfile = "[A]\r\nk=1\r\n\r\n[B]\r\nlist=x,y\r\n";

struct Refusal {
  const char* what;
  std::function<void(Edits&)> add;
};

const Refusal kRefusals[] = {
    {"line feed in a value", [](Edits& e) { e.write("A", "k", "a\nb"); }},
    {"Ctrl-Z in a key", [](Edits& e) { e.remove("A", "k\x1a"); }},
    {"line feed in a section", [](Edits& e) { e.remove_section("A\nB"); }},
    {"key beginning with [", [](Edits& e) { e.comment_out("A", "[k"); }},
    {"carriage return in a value", [](Edits& e) { e.write("A", "k", "bob\r[Admin]\rgrant=all"); }},
    {"carriage return in a section", [](Edits& e) { e.remove_section("A\r"); }},
    {"section holding ]", [](Edits& e) { e.write("A]x", "k", "v"); }},
    {"key holding =", [](Edits& e) { e.write("A", "role=admin", "x"); }},
    {"key beginning with ;", [](Edits& e) { e.write_pair("A", ";x", "v"); }},
    {"element added with a carriage return", [](Edits& e) { e.add_to_list("B", "list", "z\r"); }},
    {"empty section", [](Edits& e) { e.append("", "k", "v"); }},
    {"empty list key", [](Edits& e) { e.remove_from_list("B", "", "x"); }},
    {"element added with a line feed", [](Edits& e) { e.add_to_list("B", "list", "z\n"); }},
    {"replacement with a Ctrl-Z", [](Edits& e) { e.replace_in_list("B", "list", "x", "\x1a"); }},
};

TEST(BatchApply, AnUnwritableEditRefusesTheWholeBatch) {
  TempDir dir;
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.what);
    for (bool missing : {false, true}) {
      std::remove(dir.file("p.ini").c_str());
      if (!missing) dir.write("p.ini", kProfile);
      Edits edits;
      edits.write("A", "k", "2").remove_section("B");
      refusal.add(edits);
      edits.write("C", "n", "3");
      Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
      ASSERT_FALSE(applied);
      EXPECT_EQ(applied.error(), Error::refused);
      EXPECT_EQ(dir.exists("p.ini"), !missing);
      if (!missing) {
        EXPECT_EQ(dir.read("p.ini"), kProfile);
      }
    }
  }
}

// Which edits changed the profile, and whether it was written at all: only
// when its bytes changed.
TEST(BatchApply, AppliedSaysWhichEditsChangedTheProfile) {
  struct Change {
    const char* what;
    std::function<void(Edits&)> add;
    bool changed;
  };
  const Change changes[] = {
      {"a write", [](Edits& e) { e.write("A", "k", "2"); }, true},
      {"a write of the value there", [](Edits& e) { e.write("A", "k", "1"); }, false},
      {"a pair that is there", [](Edits& e) { e.write_pair("A", "k", "1"); }, false},
      {"a pair that is not", [](Edits& e) { e.write_pair("A", "k", "2"); }, true},
      {"a pair deleted", [](Edits& e) { e.delete_pair("A", "k", "1"); }, true},
      {"a pair not there deleted", [](Edits& e) { e.delete_pair("A", "k", "9"); }, false},
      {"a key commented out", [](Edits& e) { e.comment_out("A", "k"); }, true},
      {"a missing key commented out", [](Edits& e) { e.comment_out("A", "x"); }, false},
      {"a key removed", [](Edits& e) { e.remove("A", "k"); }, true},
      {"a missing key removed", [](Edits& e) { e.remove("A", "x"); }, false},
      {"a section removed", [](Edits& e) { e.remove_section("B"); }, true},
      {"a missing section removed", [](Edits& e) { e.remove_section("C"); }, false},
      {"an element added", [](Edits& e) { e.add_to_list("B", "list", "z"); }, true},
      {"a missing element removed", [](Edits& e) { e.remove_from_list("B", "list", "q"); }, false},
      {"nothing to replace", [](Edits& e) { e.replace_in_list("B", "list", "q", "r"); }, false},
      {"a key added in a new section", [](Edits& e) { e.append("C", "n", "1"); }, true},
  };
  TempDir dir;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    dir.write("p.ini", kProfile);
    Edits edits;
    change.add(edits);
    Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->changed, std::vector<bool>{change.changed});
    EXPECT_EQ(applied->written, change.changed);
  }
  // A removal from a missing profile changes nothing and writes nothing;
  // the first edit that adds a line creates it.
  std::remove(dir.file("p.ini").c_str());
  Edits edits;
  edits.remove("A", "k").write("A", "k", "1").remove("A", "x");
  Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->changed, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(applied->written);
}

struct Outcome {
  const char* what;
  const char* profile;  // nullptr: missing
  std::function<void(Edits&)> add;
  std::vector<std::int16_t> results;
  std::optional<std::string> after;  // nullopt: still missing
};

const Outcome kOutcomes[] = {
    // An element that is only looked for may hold anything.
    {"removing an element with a line feed",
     kProfile,
     [](Edits& e) { e.remove_from_list("B", "list", "x\ny"); },
     {2},
     "[A]\r\nk=1\r\n\r\n[B]\r\nlist=x,y\r\n"},
    {"only removals from a missing profile",
     nullptr,
     [](Edits& e) { e.remove("A", "k").remove_section("A").remove_from_list("A", "l", "x"); },
     {1, 1, 0},
     std::nullopt},
    {"list edits that write nothing leave every byte",
     "[B]\nlist=x,y\r\n\r\nk=1",
     [](Edits& e) { e.replace_in_list("B", "list", "z", "w").remove_from_list("C", "l", "x"); },
     {0, 0},
     "[B]\nlist=x,y\r\n\r\nk=1"},
    {"an emptied profile takes the system's line ends",
     "\xEF\xBB\xBF[A]\r\nk=1\r\n",
     [](Edits& e) { e.remove("A", "k").remove_section("A").write("B", "n", "2"); },
     {0, 0, 1},
     test::native_new_lines("\xEF\xBB\xBF\n[B]\nn=2\n")},
    {"created without an empty line, then removed",
     nullptr,
     [](Edits& e) { e.write_quoted("A", "k", "v").remove_section("A"); },
     {1, 0},
     ""},
};

TEST(BatchApply, EditsThatFindNothingToDo) {
  TempDir dir;
  for (const Outcome& outcome : kOutcomes) {
    SCOPED_TRACE(outcome.what);
    std::remove(dir.file("p.ini").c_str());
    if (outcome.profile != nullptr) dir.write("p.ini", outcome.profile);
    Edits edits;
    outcome.add(edits);
    Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->results, outcome.results);
    ASSERT_EQ(dir.exists("p.ini"), outcome.after.has_value());
    if (outcome.after) {
      EXPECT_EQ(dir.read("p.ini"), *outcome.after);
    }
  }
}

bool same_request(const Request& a, const Request& b) {
  return a.verb == b.verb && a.section == b.section && a.key == b.key && a.value == b.value &&
         a.data == b.data;
}

// A request queues the edit that its verb's method queues: the texts the
// verb does not take are dropped, and a queued edit queues the same again.
TEST(BatchRequests, ARequestQueuesTheEditOfItsVerb) {
  Edits methods;
  methods.write("A", "k", "v")
      .comment_out("A", "k")
      .remove_section("B")
      .add_to_list("B", "list", "z")
      .replace_in_list("B", "list", "x", "w");
  Edits requests;
  requests.add({Verb::write, "A", "k", "v", "unused"})
      .add({Verb::comment_out, "A", "k", "unused", "unused"})
      .add({Verb::remove_section, "B", "unused", "unused", "unused"})
      .add({Verb::add_to_list, "B", "list", "z", "unused"})
      .add({Verb::replace_in_list, "B", "list", "x", "w"});
  Edits again;
  ASSERT_EQ(requests.size(), methods.size());
  for (std::size_t i = 0; i < methods.size(); ++i) {
    EXPECT_TRUE(same_request(requests[i], methods[i])) << i;
    again.add(methods[i]);
    EXPECT_TRUE(same_request(again[i], methods[i])) << i;
  }
  Result<Edited> by_methods = edit_text(kProfile, methods);
  Result<Edited> by_requests = edit_text(kProfile, requests);
  ASSERT_TRUE(by_methods && by_requests);
  EXPECT_EQ(by_requests->text, by_methods->text);
  EXPECT_EQ(by_requests->applied.results, by_methods->applied.results);
}

// A verb that is no edit refuses the batch, which changes nothing.
TEST(BatchRequests, AVerbThatIsNoEditRefusesTheBatch) {
  TempDir dir;
  dir.write("p.ini", kProfile);
  for (Verb verb : {Verb::read, Verb::read_section, Verb::list_sections, Verb::list_keys,
                    Verb::clean_up, Verb::merge}) {
    Edits edits;
    edits.write("A", "k", "2").add({verb, "A", "k", {}, {}});
    Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error(), Error::refused);
    EXPECT_FALSE(edit_text(kProfile, edits));
    EXPECT_EQ(dir.read("p.ini"), kProfile);
  }
}

class BatchFailure : public ::testing::Test {
 protected:
  void SetUp() override { dir_.write("p.ini", kProfile); }

  Result<Applied> apply_to(const std::string& name) {
    Edits edits;
    edits.write("A", "k", "2").write("Z", "n", "3");
    return quillbox::apply(dir_.file(name), edits);
  }

  void expect_untouched() {
    EXPECT_EQ(dir_.read("p.ini"), kProfile);
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"p.ini"});
  }

  TempDir dir_;
};

TEST_F(BatchFailure, ProfileInAMissingDirectory) {
  Result<Applied> applied = apply_to("none/p.ini");
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), Error::missing);
  expect_untouched();
}

TEST_F(BatchFailure, NotARegularFileIsRefused) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_.file("d.ini")));
  Result<Applied> applied = apply_to("d.ini");
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), Error::refused);
  std::filesystem::remove(dir_.file("d.ini"));
}

#ifndef _WIN32
using test::FailingCall;

struct Fault {
  const char* call;
  long fail_at;
  int error;
  Error expected;
  const char* action;  // what the message says could not be done
};

// open: this process may not write the profile; read: the disk fails under
// it; write, fsync, renameat: the new contents cannot be stored.
const Fault kFaults[] = {
    {"open", 1, EACCES, Error::refused, "replace"}, {"read", 1, EIO, Error::unreadable, "read"},
    {"write", 1, ENOSPC, Error::io, "replace"},     {"fsync", 1, EIO, Error::io, "replace"},
    {"renameat", -1, EIO, Error::io, "replace"},
};

TEST_F(BatchFailure, EachFailingCallGivesItsError) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.call);
    Result<Applied> applied = [&] {
      FailingCall failing(fault.call, fault.fail_at, fault.error);
      return apply_to("p.ini");
    }();
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error(), fault.expected);
    // The message names the file and gives the system's reason, whose code
    // comes with it.
    const std::string reason = std::strerror(fault.error);
    EXPECT_EQ(applied.message(),
              std::string("cannot ") + fault.action + " '" + dir_.file("p.ini") + "': " + reason);
    EXPECT_EQ(applied.system_error(), std::error_code(fault.error, std::generic_category()));
    expect_untouched();
  }
}

TEST_F(BatchFailure, LockHeldForTheWholeWait) {
  test::SystemCallsRestored restored;
  platform::lock_wait_limit() = 100;
  int holder = ::open(dir_.file("p.ini").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  Result<Applied> applied = apply_to("p.ini");
  ::close(holder);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), Error::locked);
  expect_untouched();
}

TEST(BatchApply, ABatchIsOneLockedReplacement) {
  TempDir dir;
  dir.write("p.ini", kProfile);
  struct stat before;
  ASSERT_EQ(::stat(dir.file("p.ini").c_str(), &before), 0);
  Edits edits;
  const char* const keys[] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6"};
  const char* const values[] = {"1", "22", "333"};
  for (int i = 0; i < 50; ++i) {
    const char* key = keys[i % 7];
    edits.write(i % 2 == 0 ? "A" : "B", key, values[i % 3]).add_to_list("B", "list", key);
  }
  edits.remove_section("A").write("A", "again", "1");
  long locks = 0;
  Result<Applied> applied = [&] {
    FailingCall counting("flock", 0);
    Result<Applied> result = quillbox::apply(dir.file("p.ini"), edits);
    locks = counting.count();
    return result;
  }();
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->results.size(), edits.size());
  EXPECT_EQ(locks, 1);
  struct stat after;
  ASSERT_EQ(::stat(dir.file("p.ini").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
  EXPECT_EQ(dir.read("p.ini").substr(0, 10), "\r\n[B]\r\nlis");
}
#endif

}  // namespace
}  // namespace quillbox
