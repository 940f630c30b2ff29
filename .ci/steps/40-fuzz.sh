#!/usr/bin/env bash
# Fuzzing: builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer), replays every saved regression input, then runs
# each target from its seed corpus for a bounded time (60 seconds by default;
# QUILLBOX_FUZZ_SECONDS changes it). A crash fails CI and leaves its input in
# build-fuzz/artifacts/; such an input belongs in fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${QUILLBOX_FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUILLBOX_FUZZ=ON -DQUILLBOX_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)"
mkdir -p build-fuzz/artifacts

for target in build-fuzz/fuzz/*_fuzz; do
  name="$(basename "$target")"
  if compgen -G "fuzz/regressions/$name/*" >/dev/null; then
    "$target" fuzz/regressions/"$name"/* >"build-fuzz/artifacts/$name-regressions.log" 2>&1 ||
      { cat "build-fuzz/artifacts/$name-regressions.log"; exit 1; }
    echo "$name: $(find fuzz/regressions/"$name" -type f | wc -l) regression inputs pass"
  fi
  corpus="$(mktemp -d)"
  cp -r "fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="build-fuzz/artifacts/$name-" "$corpus" \
      >"build-fuzz/artifacts/$name.log" 2>&1; then
    tail -n 40 "build-fuzz/artifacts/$name.log"
    rm -rf "$corpus"
    exit 1
  fi
  echo "$name: $(grep -o 'Done [0-9]* runs' "build-fuzz/artifacts/$name.log" | tail -n 1) in ${seconds} s, no failure"
  rm -rf "$corpus"
done
