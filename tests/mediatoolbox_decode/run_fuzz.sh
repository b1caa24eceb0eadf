#!/bin/sh
# Builds the reassembly fuzzer with clang and runs it for a bounded time.
# Usage: run_fuzz.sh <clang++> <work dir> <seconds> <source dir of the library> <folder of its export header>
set -eu
cxx="$1"; work="$2"; seconds="$3"; lib="$4"; exportdir="$5"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work/corpus" "$work/artifacts"
"$cxx" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$lib" -I"$exportdir" \
    "$here/fuzz_reassembly.cpp" "$lib/KRFrameAssembler.cpp" -o "$work/fuzz_reassembly"
cd "$work"
exec ./fuzz_reassembly -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus"
