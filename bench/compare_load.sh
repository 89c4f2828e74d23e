#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Load time of an ordinary program stream and of an elementary stream in this build next to another build
# (one of the main branch, say), in turns: each run is `bench_playback load`, whose "Quorvel PlayerRun"
# figure is the median of 15 loads; printed are each run's figures, their medians and the ratio.
#
#   bench/compare_load.sh OTHER_BUILD [THIS_BUILD, default build-bench] [rounds, default 3]
set -eu
other=${1:?usage: compare_load.sh OTHER_BUILD [THIS_BUILD] [ROUNDS]}
this=${2:-build-bench}
rounds=${3:-3}

# "ps es" milliseconds of one run of the load section.
figures() {
    "$1/bench/bench_playback" load 2>/dev/null | awk '
        /program stream/ { kind = "ps" } /elementary stream/ { kind = "es" }
        /Quorvel PlayerRun/ { v[kind] = $3 }
        END { print v["ps"], v["es"] }'
}
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

: > /tmp/compare_load.$$.this
: > /tmp/compare_load.$$.other
i=1
while [ "$i" -le "$rounds" ]; do
    f=$(figures "$this"); echo "$f" >> /tmp/compare_load.$$.this; echo "round $i  this:  $f ms (program stream, elementary stream)"
    f=$(figures "$other"); echo "$f" >> /tmp/compare_load.$$.other; echo "round $i  other: $f ms"
    i=$((i + 1))
done
for k in 1 2; do
    name=$([ "$k" = 1 ] && echo "program stream" || echo "elementary stream")
    t=$(cut -d' ' -f"$k" /tmp/compare_load.$$.this | median)
    o=$(cut -d' ' -f"$k" /tmp/compare_load.$$.other | median)
    echo "$name: this $t ms, other $o ms, ratio this / other $(echo "$t $o" | awk '{ printf "%.3f", $1 / $2 }')"
done
rm -f /tmp/compare_load.$$.this /tmp/compare_load.$$.other
