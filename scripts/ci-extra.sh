#!/usr/bin/env bash
# Extra CI steps after the plain and sanitizer test runs. Each step appends
# its own block.
set -euo pipefail
cd "$(dirname "$0")/.."

# Fuzzing (clang, libFuzzer): the readers of outside input, a bounded time
# each (TW_FUZZ_SECONDS, default 60). A crash stops CI; keep its input as a
# regular test once fixed.
fuzz_build=build-fuzz
cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DTW_FUZZ=ON -DTW_BENCH=OFF
cmake --build "$fuzz_build" --target fuzz_pack_archive fuzz_records
run_fuzzer() {
  local target=$1 seeds=$2
  shift 2
  local corpus=$PWD/$fuzz_build/corpus/$target
  mkdir -p "$corpus" "$PWD/$fuzz_build/artifacts"
  "$PWD/$fuzz_build/tests/fuzz/$target" -max_total_time="${TW_FUZZ_SECONDS:-60}" -print_final_stats=1 \
    -artifact_prefix="$PWD/$fuzz_build/artifacts/$target-" "$@" "$corpus" "$PWD/tests/fuzz/seeds/$seeds"
}
run_fuzzer fuzz_pack_archive pack_archive -dict="$PWD/tests/fuzz/pack.dict"
run_fuzzer fuzz_records records

# The interpreter step over any script text.
cmake --build "$fuzz_build" --target fuzz_script
run_fuzzer fuzz_script script -dict="$PWD/tests/fuzz/script.dict"

# The sound tests under ThreadSanitizer: stream workers, the mixer and the
# interface thread share channels, buffers and events. The rasterizer's row
# workers share out the rows of every large draw.
tsan_build=build-tsan
cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_TSAN=ON -DTW_BENCH=OFF
cmake --build "$tsan_build" --target test_sound test_platform
"$tsan_build/tests/test_sound"
"$tsan_build/tests/test_platform" --gtest_filter='SoundDevice*:Mixer*:Threads*:RowWorkers*:DrawPrimitive*'
