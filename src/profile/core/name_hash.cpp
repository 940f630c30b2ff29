#include "profile/core/name_hash.h"

#include <chrono>

#include "platform/platform.h"

namespace quillbox {
namespace {

// Without the system's random source, the clock and where this process's
// code and stack lie make a key that differs from run to run.
NameHashKey fallback_key() {
  const auto now =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  int local = 0;
  const auto stack = reinterpret_cast<std::uintptr_t>(&local);
  const auto code = reinterpret_cast<std::uintptr_t>(&fallback_key);
  return {now * 0x9E3779B97F4A7C15ull ^ stack, (now >> 17) ^ code * 0xC2B2AE3D27D4EB4Full};
}

}  // namespace

NameHashKey draw_name_hash_key() {
  NameHashKey key{};
  if (!platform::random_bytes(&key, sizeof key)) return fallback_key();
  return key;
}

}  // namespace quillbox
