#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, its install
# and Debian package, the GUI-free suites again under AddressSanitizer +
# UndefinedBehaviorSanitizer, and a short run of every file reader's fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
tarvex_ensure_packages

export QT_QPA_PLATFORM=offscreen
FUZZ_SECONDS=${TARVEX_FUZZ_SECONDS:-8}

# A compiler cache makes a second run, or a fresh clone on a machine that has built the
# project before, cost only the files that changed. Paths below the checkout are hashed
# relative to it, so clones in other folders share the cache.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi

configure() { # dir, extra cmake args...
    local dir=$1
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@"
    fi
}

echo "== build"
# The optimization level of the Release build, so an -O3 only warning cannot slip in.
configure build -DCMAKE_BUILD_TYPE=Release
cmake --build build
echo "== tests"
ctest --test-dir build --output-on-failure -j2
echo "== the installed programs and the Debian package"
tests/install/check-install.sh build

# One clang build instruments the GUI-free code for the sanitizers and for libFuzzer: it
# runs the test suites under AddressSanitizer + UndefinedBehaviorSanitizer, then every
# file reader's fuzz target.
echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
configure build-fuzz -DTARVEX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
cmake --build build-fuzz
# Every analysis on the imported 118- and 300-bus cases takes minutes without optimisation;
# the optimised run above covers it, and the smaller networks take the same code paths here.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-fuzz --output-on-failure -j2 -E '^LargeCaseAnalyses\.'

echo "== fuzz targets (${FUZZ_SECONDS}s each, two at a time)"
run_fuzz_target() { # target; prints its log and fails when the fuzzer finds a fault
    local target=$1 name work log status=0
    name=$(basename "$target")
    work=$(mktemp -d)
    log=$(mktemp)
    if [ -d "fuzz/corpus/${name#fuzz_}" ]; then cp -r "fuzz/corpus/${name#fuzz_}/." "$work/"; fi
    # The readers work in the current directory, so each target runs in its own; the log
    # stays outside it so the fuzzer does not take it for an input.
    (cd "$work" && "$OLDPWD/$target" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 \
        -close_fd_mask=3 . >"$log" 2>&1) || status=1
    if [ $status -ne 0 ]; then
        echo "-- $name FAILED"
        tail -n 60 "$log"
    else
        echo "-- $name: $(grep -oE 'Done [0-9]+ runs' "$log" || echo done)"
    fi
    rm -rf "$work" "$log"
    return $status
}
targets=()
for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] && targets+=("$target")
done
failed=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
    pids=()
    for target in "${targets[@]:i:2}"; do
        run_fuzz_target "$target" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
done
[ $failed -eq 0 ] || { echo "== a fuzz target failed"; exit 1; }

echo "== all tests passed"
