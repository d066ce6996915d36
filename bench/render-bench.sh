#!/usr/bin/env bash
# Times rendering the ten call-sign recordings against two baselines measured in the same run:
# writing as many silent samples through libsndfile, and sox synthesising the same length of tone.
# Usage: bench/render-bench.sh [ROUNDS]   (build folder: $BUILD_DIR, default build/)
set -euo pipefail
. "$(dirname "$0")/build-targets.sh"
rounds=${1:-15}
build_targets render_bench
bench=$build/bench/render_bench

report=$("$bench" "$rounds")
echo "$report"

if ! command -v sox >/dev/null; then
    echo "sox not installed: skipping the sox baseline (scripts/setup.sh installs it)"
    exit 0
fi
audio=$(awk '/^audio per round:/ {print $4}' <<<"$report")
ours=$(awk '/^render seconds per round:/ {print $5}' <<<"$report")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# One file per call sign with the same total length as ours.
each=$(awk -v a="$audio" 'BEGIN {printf "%.6f", a / 10}')
times=()
for ((r = 0; r < rounds; r++)); do
    start=$(date +%s%N)
    for i in 0 1 2 3 4 5 6 7 8 9; do
        sox -n -r 22050 -b 16 -c 1 "$scratch/$i.wav" synth "$each" sine 700 vol 0.7
    done
    times+=($(($(date +%s%N) - start)))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{v[NR] = $1} END {print v[int(NR / 2) + 1] / 1e9}')
awk -v s="$median" -v a="$audio" -v o="$ours" 'BEGIN {
    printf "sox synth:       %.1f us per second of audio (baseline, includes starting sox)\n", s / a * 1e6
    printf "ratio render / sox: %.3f\n", o / s
}'
