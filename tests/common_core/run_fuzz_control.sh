#!/bin/sh
# Builds the control framing fuzzer with clang (the sources it exercises instrumented too) and runs
# it for a bounded time. Objects are rebuilt only when their source changed.
# Usage: run_fuzz_control.sh <clang++> <moc> <work dir> <seconds> <source root> <build root>
set -eu
cxx="$1"; moc="$2"; work="$3"; seconds="$4"; src="$5"; build="$6"
here="$(cd "$(dirname "$0")" && pwd)"
gen="$build/platform/common/api_gen"
mkdir -p "$work/corpus" "$work/artifacts" "$work/obj"
flags="-std=c++17 -g -O1 -fPIC -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-sanitize=vptr $(pkg-config --cflags Qt5Core Qt5Network)
    -I$src/libs/json -I$src/libs/mediatoolbox -I$src/platform/common/core -I$src/platform/common/records -I$gen -I$build/libs/json -I$build/libs/mediatoolbox -I$build/platform/common"
# The moc output of each header with Q_OBJECT classes.
for header in "$src/libs/json/KRJsonObjectProtocol.h" "$src/platform/common/core/ConnectManager.h" \
    "$src/platform/common/core/ApiManager.h" "$src/platform/common/core/ApiResponse.h" \
    "$gen/api_home.h" "$gen/api_login.h" "$gen/api_devices.h"; do
    out="$work/obj/moc_$(basename "$header" .h).cpp"
    [ "$out" -nt "$header" ] || "$moc" "$header" -o "$out"
done
objects=""
: > "$work/obj/todo"
for source in "$here/fuzz_control.cpp" "$src/libs/json/KRJsonObjectProtocol.cpp" "$src/libs/json/KRJsonReader.cpp" \
    "$src/libs/mediatoolbox/KRFrameAssembler.cpp" \
    "$src/platform/common/records/DeviceCompare.cpp" "$src/platform/common/records/SurfaceItemCompare.cpp" \
    "$src/platform/common/core/ControlFraming.cpp" "$src/platform/common/core/ConnectManager.cpp" \
    "$src/platform/common/core/BoxProof.cpp" "$src/platform/common/core/TextBound.cpp" \
    "$src/platform/common/core/ApiManager.cpp" "$src/platform/common/core/ApiResponse.cpp" \
    "$gen/api_home.cpp" "$gen/api_login.cpp" "$gen/api_devices.cpp" "$work"/obj/moc_*.cpp; do
    object="$work/obj/$(basename "$source" .cpp).o"
    objects="$objects $object"
    # Rebuilt when the source or any header of the libraries it uses is newer.
    if [ ! -e "$object" ] || [ -n "$(find "$source" "$src/platform/common/core" "$src/platform/common/records" "$src/libs/json" "$src/libs/mediatoolbox" "$gen" \
        -name '*.h' -newer "$object" -o -name "$(basename "$source")" -newer "$object" | head -n 1)" ]; then
        echo "$source $object" >> "$work/obj/todo"
    fi
done
export cxx flags
# At most four compilers at once, as every build on this machine.
xargs -r -P 4 -L 1 sh -c '$cxx $flags -c "$0" -o "$1"' < "$work/obj/todo"
# shellcheck disable=SC2086
"$cxx" -fsanitize=fuzzer,address,undefined $objects $(pkg-config --libs Qt5Core Qt5Network libsodium) -o "$work/fuzz_control"
cd "$work"
exec ./fuzz_control -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$here/fuzz_control.dict" -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" "$here/fuzz_control_seeds"
