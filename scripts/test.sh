#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"

build="${PELLORIN_TEST_BUILD_DIR:-$root/build/test}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLORIN_SANITIZE=ON
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300

# CTest runs each test in a process of its own, which hides a test that leans
# on what another left behind. One pass in a single process, shuffled and
# repeated, catches that. The seed is printed so a failure can be replayed:
#   pellorin_tests --gtest_shuffle --gtest_repeat=2 --gtest_random_seed=<seed>
# Left out: the tests that start the launcher as a program of its own (their
# state is in that process) and the long soak.
single_process_filter="-LauncherTest.*:Match3RoadLauncher.*:WindowLauncher*:InstalledLauncher.*:ShippedLevels/Match3InputScript.*:ShippedLevels/SoakTest.*"
seed="${PELLORIN_TEST_SEED:-$(( RANDOM % 99999 + 1 ))}"
echo "single-process pass: shuffled with --gtest_random_seed=$seed, repeated twice"
./pellorin_tests --gtest_shuffle --gtest_repeat=2 --gtest_random_seed="$seed" \
    --gtest_filter="$single_process_filter" --gtest_brief=1 ||
    { echo "single-process pass failed; replay it with --gtest_random_seed=$seed" >&2; exit 1; }
