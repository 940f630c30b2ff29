#!/usr/bin/env bash
# Threads: builds the unit tests with ThreadSanitizer and runs the tests of
# the C++ interface that call it from several threads at once. The
# sanitizer wants a fixed address layout, hence setarch -R.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-tsan -DQUILLBOX_THREAD_SANITIZER=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-tsan -j "$(nproc)" --target quillbox_tests quillbox >/dev/null
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  setarch "$(uname -m)" -R ./build-tsan/tests/quillbox_tests \
  --gtest_filter='ApiThreads.*:ThreadedApply.*'
