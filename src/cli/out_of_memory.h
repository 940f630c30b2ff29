// The engine reports memory that ran out as a result (0 with errno ENOMEM,
// or Error::out_of_memory); the program ends such a command at its top with
// one message, as when its own memory runs out.
#pragma once

#include <cerrno>
#include <cstdint>
#include <new>
#include <quillbox/result.hpp>

namespace quillbox::cli {

// Call right before an engine function whose result goes to engine_result.
inline void before_engine_call() {
  errno = 0;
}

inline std::int16_t engine_result(std::int16_t result) {
  if (result == 0 && errno == ENOMEM) throw std::bad_alloc();
  return result;
}

template <typename T>
const Result<T>& engine_result(const Result<T>& result) {
  if (!result && result.error() == Error::out_of_memory) throw std::bad_alloc();
  return result;
}

}  // namespace quillbox::cli
