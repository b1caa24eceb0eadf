#!/bin/sh
# Builds the KRJson fuzzer with clang (the records moc'd here) and runs it for a bounded time.
# Usage: run_fuzz.sh <clang++> <moc> <work dir> <seconds> <source dir of KRJson> <folder of its export header>
set -eu
cxx="$1"; moc="$2"; work="$3"; seconds="$4"; lib="$5"; exportdir="$6"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work/corpus" "$work/artifacts" "$work/gen"
cp "$here"/fuzz_seed/* "$work/corpus/"
qt="$(pkg-config --cflags Qt5Core)"
"$moc" -I"$lib" -I"$exportdir" "$lib/KRJsonObjectProtocol.h" -o "$work/gen/moc_KRJsonObjectProtocol.cpp"
"$moc" -I"$lib" -I"$exportdir" "$here/TestRecords.h" -o "$work/gen/moc_TestRecords.cpp"
# shellcheck disable=SC2086
"$cxx" -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    $qt -I"$lib" -I"$exportdir" -I"$here" \
    "$here/fuzz_json.cpp" "$lib/KRJsonObjectProtocol.cpp" "$lib/KRJsonReader.cpp" \
    "$work/gen/moc_KRJsonObjectProtocol.cpp" "$work/gen/moc_TestRecords.cpp" \
    -o "$work/fuzz_json" $(pkg-config --libs Qt5Core)
cd "$work"
exec ./fuzz_json -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -dict="$here/fuzz_json.dict" -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus"
