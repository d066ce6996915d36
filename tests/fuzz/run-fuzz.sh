#!/usr/bin/env bash
# Fuzzes the recording reader for a bounded time: builds it with clang, libFuzzer,
# AddressSanitizer and UBSan into build-fuzz/ (or $FUZZ_BUILD_DIR), seeds it with the
# quiz's ten recordings and with one of them in every encoding and byte order sox
# writes, and runs it. A crash leaves its input in the build folder and fails;
# every crash found becomes a case in the reader's unit tests.
#
#   run-fuzz.sh [SECONDS]      (60 by default)
set -euo pipefail
seconds=${1:-60}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "usage: run-fuzz.sh [SECONDS]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
for tool in clang++ sox; do
    command -v "$tool" >/dev/null || { echo "run-fuzz: $tool not installed" >&2; exit 1; }
done

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DMORSEQUIZ_FUZZ=ON -DBUILD_TESTING=OFF >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" --target recording_reader_fuzz morsequiz_recordings >/dev/null

seeds=$build/seeds corpus=$build/corpus
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
cp "$build"/bin/*.wav "$seeds/"
first=$(ls "$build"/bin/*.wav | head -n 1)
encode() { # NAME SOX-OUTPUT-OPTIONS...
    sox "$first" "${@:2}" "$seeds/$1.wav" || { echo "run-fuzz: sox cannot write $1" >&2; exit 1; }
}
encode u8 -b 8 -e unsigned-integer
encode s24 -b 24
encode s32 -b 32
encode float -b 32 -e floating-point
encode stereo_48k -c 2 -r 48000
encode rifx -B -b 16
encode mu_law -e mu-law
encode a_law -e a-law
encode ima_adpcm -e ima-adpcm
encode ms_adpcm -e ms-adpcm
encode gsm -r 8000 -e gsm-full-rate

cd "$build"
# The quiz's recordings are a few hundred kilobytes; longer inputs only slow the search.
"$build/tests/fuzz/recording_reader_fuzz" -max_total_time="$seconds" -max_len=262144 \
    -print_final_stats=1 "$corpus" "$seeds"
