#!/usr/bin/env bash
# Builds the benchmark's floor program and the engine's micro-benchmarks
# (Google Benchmark comes from .ci/install-deps); they are built, not run.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench-ci -DQUILLBOX_BUILD_TESTS=OFF >/dev/null
grep -q '^benchmark_DIR:PATH=/' build-bench-ci/CMakeCache.txt || {
  echo "Google Benchmark was not found: the micro-benchmarks cannot be built" >&2
  exit 1
}
cmake --build build-bench-ci -j "$(nproc)" --target quillbox_safe_copy quillbox_micro_bench
./build-bench-ci/bench/quillbox_micro_bench --benchmark_list_tests
