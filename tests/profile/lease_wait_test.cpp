// A lease whose holder never gives it up: the kernel would take it away
// only after its lease-break time (45 s by default), but a write waits no
// longer than its bound for the lock, and a read no longer than the same
// bound; then they give up, with every file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <chrono>
#include <quillbox/edits.hpp>
#include <quillbox/reading.hpp>
#include <string>
#include <vector>

#include "fault_injection.h"
#include "platform/platform.h"
#include "support/lease_holder.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::LeaseHolder;
using test::LeaseKind;
using test::LeaseRelease;
using test::TempDir;

constexpr int kBoundMs = 300;
constexpr const char* kOld = "[S]\nk=old\n";

// How long the call took, in milliseconds.
template <typename Call>
long long milliseconds_of(Call call) {
  auto start = std::chrono::steady_clock::now();
  call();
  auto took = std::chrono::steady_clock::now() - start;
  return std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
}

class NeverReleasedLease : public ::testing::Test {
 protected:
  void SetUp() override {
    long break_seconds = test::lease_break_seconds();
    // The kernel must not take the lease away within the bound, nor soon
    // after it.
    if (break_seconds >= 0 && break_seconds * 1000 < 10 * kBoundMs) {
      GTEST_SKIP() << "lease-break-time is " << break_seconds << " s: too short to tell";
    }
    dir_.write("p.ini", kOld);
    platform::lock_wait_limit() = kBoundMs;
  }

  // Holds a lease of that kind on the profile for the test's life.
  bool hold(LeaseKind kind) {
    holder_.emplace(profile(), kind, LeaseRelease::never);
    if (holder_->refusal().empty()) return true;
    refusal_ = holder_->refusal();
    return false;
  }

  std::string profile() const { return dir_.file("p.ini"); }

  // The wait ended at the bound: not before it, and long before the
  // kernel's lease-break time.
  void expect_bounded(long long took, const char* what) {
    // The clocks count whole milliseconds each.
    EXPECT_GE(took, kBoundMs - 5) << what << " did not wait for the lease";
    EXPECT_LT(took, 5 * kBoundMs) << what << " waited beyond its bound";
    EXPECT_TRUE(holder_->finish()) << what << ": the holder was never told";
    EXPECT_EQ(dir_.read("p.ini"), kOld);
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"p.ini"});
  }

  test::SystemCallsRestored restored_;
  TempDir dir_;
  std::optional<LeaseHolder> holder_;
  std::string refusal_;
};

TEST_F(NeverReleasedLease, WriteGivesUpAtTheBound) {
  for (LeaseKind kind : {LeaseKind::read, LeaseKind::write}) {
    if (!hold(kind)) GTEST_SKIP() << "no leases here (" << refusal_ << ")";
    std::int16_t result = 1;
    long long took =
        milliseconds_of([&] { result = write_profile_string("S", "k", "new", profile().c_str()); });
    EXPECT_EQ(result, 0);
    expect_bounded(took, kind == LeaseKind::read ? "write against a read lease"
                                                 : "write against a write lease");
  }
}

TEST_F(NeverReleasedLease, ApplyReportsTheProfileLocked) {
  if (!hold(LeaseKind::read)) GTEST_SKIP() << "no leases here (" << refusal_ << ")";
  Edits edits;
  edits.write("S", "k", "new");
  std::optional<Result<Applied>> applied;
  long long took = milliseconds_of([&] { applied.emplace(quillbox::apply(profile(), edits)); });
  ASSERT_FALSE(*applied);
  EXPECT_EQ(applied->error(), Error::locked);
  expect_bounded(took, "apply");
}

TEST_F(NeverReleasedLease, ReadGivesUpAtTheBound) {
  if (!hold(LeaseKind::write)) GTEST_SKIP() << "no leases here (" << refusal_ << ")";
  char buffer[32] = "unchanged";
  std::int16_t length = 1;
  long long took = milliseconds_of([&] {
    length = read_profile_string("S", "k", "", buffer, sizeof buffer, profile().c_str());
  });
  EXPECT_EQ(length, 0);
  EXPECT_STREQ(buffer, "");
  expect_bounded(took, "read");
}

}  // namespace
}  // namespace quillbox
