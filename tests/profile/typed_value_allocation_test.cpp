// Reading a value as a view, a bool or a number allocates nothing. The test
// program's operator new counts the allocations of the thread that asks it
// to, and otherwise allocates as the library's does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <quillbox/reading.hpp>
#include <string>

namespace {

thread_local bool counting = false;
thread_local int allocations = 0;

}  // namespace

// Not inlined: a compiler that sees the free() of a pointer from operator
// new takes it for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (counting) ++allocations;
  void* memory = std::malloc(size > 0 ? size : 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

// The library's own nothrow form would hand out memory that the deletes
// below do not own (std::stable_sort's buffer takes it).
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size > 0 ? size : 1);
}

[[gnu::noinline]] void operator delete(void* memory) noexcept {
  std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace quillbox {
namespace {

// The allocations that call makes on this thread.
template <class Call>
int allocations_of(Call call) {
  allocations = 0;
  counting = true;
  call();
  counting = false;
  return allocations;
}

TEST(TypedGetters, AllocateNothingButTheString) {
  // Values too long for a string to hold without allocating.
  const std::string blanks(40, ' ');
  Result<Profile> profile =
      Profile::parse("[Window]\nWidth=" + std::string(40, '0') + "800" + blanks + "\nFlag=Yes" +
                     blanks + "\nRatio=1.5e3" + blanks + "\nTitle=" + std::string(200, 't') + "\n");
  ASSERT_TRUE(profile.has_value());
  const Profile& p = *profile;
  ASSERT_EQ(allocations_of([] { ::operator delete(::operator new(16)); }), 1);  // it counts
  EXPECT_EQ(allocations_of([&] {
              EXPECT_EQ(p.get<int>("window", "width"), 800);
              EXPECT_EQ(p.get<unsigned long long>("Window", "Width"), 800u);
              EXPECT_EQ(p.get<short>("Window", "Missing"), std::nullopt);
              EXPECT_EQ(p.get<bool>("Window", "Flag"), true);
              EXPECT_EQ(p.get<double>("Window", "Ratio"), 1500.0);
              EXPECT_EQ(p.get<float>("Window", "Title"), std::nullopt);
              EXPECT_EQ(p.get<std::string_view>("Window", "Title")->size(), 200u);
              EXPECT_EQ(p.value_or("Window", "Width", 32), 800);
              EXPECT_EQ(p.value_or("Window", "Missing", "none"), "none");
            }),
            0);
  EXPECT_EQ(allocations_of([&] { EXPECT_TRUE(p.get<std::string>("Window", "Title")); }), 1);
}

}  // namespace
}  // namespace quillbox
