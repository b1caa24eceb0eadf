#!/bin/sh
# Builds a fuzzing harness with clang and runs it for a bounded time.
# Usage: run_fuzz.sh <clang++> <work dir> <seconds> <source dir of the library> <folder of its export header>
#        [<harness name> <library sources>...]   (default: fuzz_reassembly KRFrameAssembler.cpp)
set -eu
cxx="$1"; work="$2"; seconds="$3"; lib="$4"; exportdir="$5"
shift 5
name="${1:-fuzz_reassembly}"
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- KRFrameAssembler.cpp
sources=""
for s in "$@"; do sources="$sources $lib/$s"; done
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work/corpus" "$work/artifacts"
# shellcheck disable=SC2086
"$cxx" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$lib" -I"$exportdir" \
    "$here/$name.cpp" $sources -o "$work/$name"
cd "$work"
exec "./$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus"
