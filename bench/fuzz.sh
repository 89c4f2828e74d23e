#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target for the given number of seconds each (default 600), one after the other, on its
# kept corpus; what a run finds goes to build-fuzz/tests/fuzz/found/<target>, a crash to build-fuzz/.
#   bench/fuzz.sh 3600
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$here/build-fuzz"
cd "$here/build-fuzz"
# Every target has a kept corpus of its own name, so the list of targets is the list of corpora.
for corpus in "$here"/tests/fuzz/corpus/*/; do
    target="$(basename "$corpus")"
    echo "== fuzz_$target for $seconds s"
    mkdir -p "tests/fuzz/found/$target"
    "tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "tests/fuzz/found/$target" "$here/tests/fuzz/corpus/$target" 2>&1 |
        grep -E '^(stat::|Done|==[0-9]+== ERROR|SUMMARY)' || true
done
