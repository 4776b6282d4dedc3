#!/usr/bin/env bash
# Installs a build into a temporary prefix (DESTDIR) and checks the installed programs as a
# lab computer runs them: started by an ordinary user from a folder that user cannot
# write, they must find their catalogue, guide and examples under the prefix and do
# their work in a private folder. Then builds the Debian package and checks its files.
#
#   tests/install/check-install.sh [BUILD_DIR]     (default: build)
#
# As root the checks run as the user nobody (root writes into any folder); lintian, when
# installed, must report no error.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build}" && pwd)
export QT_QPA_PLATFORM=offscreen

root=$(mktemp -d)
background=""
cleanup() {
    if [ -n "$background" ]; then kill "$background" 2>/dev/null || true; fi
    chmod -R u+w "$root" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT
fail() {
    echo "check-install: $*" >&2
    exit 1
}
chmod 755 "$root"

echo "-- install into a temporary prefix"
stage=$root/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
DESTDIR=$stage cmake --install "$build" --prefix /usr --component tools >/dev/null
prefix=$stage/usr
for file in bin/tarvex bin/tarvex-engine share/tarvex/tvx.err share/tarvex/userguide/index.html \
    share/tarvex/examples/ieee14.tvx share/applications/tarvex.desktop \
    share/mime/packages/tarvex.xml share/metainfo/tarvex.metainfo.xml \
    share/icons/hicolor/scalable/apps/tarvex.svg share/man/man1/tarvex.1.gz \
    share/man/man1/tarvex-engine.1.gz share/doc/tarvex/copyright; do
    [ -e "$prefix/$file" ] || fail "the install lacks $file"
done
grep -q '^MimeType=application/x-tarvex;' "$prefix/share/applications/tarvex.desktop" ||
    fail "the desktop entry does not open .tvx documents"
grep -q 'glob pattern="\*\.tvx"' "$prefix/share/mime/packages/tarvex.xml" ||
    fail "the document type does not match *.tvx"
chmod -R a-w "$stage"

# The user the programs run as, and a folder that user cannot write.
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    owner=nobody:nogroup
else
    owner=$(id -u):$(id -g)
fi
home=$root/home
output=$root/output
mkdir -p "$home" "$output" "$root/runtime" "$root/read-only"
chown "$owner" "$home" "$output" "$root/runtime"
chmod 700 "$root/runtime"
chmod 555 "$root/read-only"
as_user() { # runs a command as the test user in the read-only folder
    (cd "$root/read-only" && exec env HOME="$home" XDG_STATE_HOME="$home/state" \
        XDG_RUNTIME_DIR="$root/runtime" "${run_as[@]}" "$@")
}
if as_user touch probe 2>/dev/null; then fail "the read-only folder can be written"; fi
example=$prefix/share/tarvex/examples/ieee14.tvx

echo "-- tarvex-engine powerflow --document on an installed example"
as_user "$prefix/bin/tarvex-engine" powerflow --document "$example" --dir "$output" \
    >"$output/engine.txt" || fail "the power flow of the installed example failed"
grep -q '^bus    1  V  1.0600 pu' "$output/engine.txt" || fail "unexpected power flow results"
# A failure is told in the words of the installed catalogue.
printf 'not a case\n' >"$output/bad.dat"
if as_user "$prefix/bin/tarvex-engine" powerflow --dir "$output" --case "$output/bad.dat" \
    >"$output/failure.txt" 2>&1; then fail "a malformed case was solved"; fi
grep -q '^Error: [0-9]*\.  ' "$output/failure.txt" ||
    fail "the failure was not told from the installed catalogue: $(cat "$output/failure.txt")"

echo "-- tarvex from the read-only folder"
# The program holds a private work folder while it runs ...
as_user_in_background() { # the same, its process id in $background
    (cd "$root/read-only" && exec env HOME="$home" XDG_STATE_HOME="$home/state" \
        XDG_RUNTIME_DIR="$root/runtime" "${run_as[@]}" "$@") &
    background=$!
}
as_user_in_background timeout 120 "$prefix/bin/tarvex" "$example" >"$output/tarvex.log" 2>&1
for _ in $(seq 100); do
    [ -e "$home/state/tarvex/work-1.lock" ] && [ -d "$home/state/tarvex/work-1" ] && break
    kill -0 "$background" 2>/dev/null || fail "tarvex ended at start: $(cat "$output/tarvex.log")"
    sleep 0.2
done
[ -d "$home/state/tarvex/work-1" ] || fail "tarvex made no private work folder"

# ... so a second one running beside it works in another, where it solves the power flow
# and draws the results on the diagram.
as_user "$prefix/bin/tarvex-screenshot" --program-folder --power-flow \
    --export="$output/diagram.svg" "$output/power-flow.png" "$example" \
    >"$output/screenshot.log" 2>&1 || fail "the power flow did not run: $(cat "$output/screenshot.log")"
grep -q "work folder $home/state/tarvex/work-2\$" "$output/screenshot.log" ||
    fail "the second program did not get a work folder of its own: $(cat "$output/screenshot.log")"
grep -q "$root/read-only cannot be written" "$output/screenshot.log" ||
    fail "the work folder was not announced"
[ -s "$home/state/tarvex/work-2/pfoutput.dat" ] || fail "no report in the work folder"
kill "$background" 2>/dev/null || true
wait "$background" 2>/dev/null || true
background=""

head -c 8 "$output/power-flow.png" | od -An -c | grep -q 'P   N   G' || fail "no picture written"
as_user "$prefix/bin/tarvex-screenshot" --program-folder "$output/diagram-only.png" "$example" \
    >/dev/null 2>&1 || fail "the diagram without results was not pictured"
if cmp -s "$output/power-flow.png" "$output/diagram-only.png"; then
    fail "the picture shows no results"
fi
# Every bus voltage the engine computed is a label on the diagram (to three decimals; the
# engine prints four, so a last 5 may have been rounded either way).
while read -r _ bus _ voltage _; do
    low=$(awk -v v="$voltage" 'BEGIN { printf "%.3f", v - 0.00004 }')
    high=$(awk -v v="$voltage" 'BEGIN { printf "%.3f", v + 0.00004 }')
    grep -q -e ">$low p.u.<" -e ">$high p.u.<" "$output/diagram.svg" ||
        fail "bus $bus: no label $low p.u. on the diagram"
done < <(grep '^bus ' "$output/engine.txt")

echo "-- the Debian package"
package=$root/package
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$package" >/dev/null
deb=$(ls "$package"/tarvex_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' >"$package/files.txt"
for file in ./usr/bin/tarvex ./usr/bin/tarvex-engine ./usr/share/applications/tarvex.desktop \
    ./usr/share/mime/packages/tarvex.xml ./usr/share/tarvex/tvx.err \
    ./usr/share/tarvex/userguide/index.html ./usr/share/tarvex/examples/ieee14.tvx \
    ./usr/share/doc/tarvex/copyright ./usr/share/man/man1/tarvex.1.gz; do
    grep -qxF "$file" "$package/files.txt" || fail "the package lacks $file"
done
if grep -q 'tarvex-screenshot' "$package/files.txt"; then fail "the package holds the picture tool"; fi
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
    fail "the dependencies were not found by the shared-library scan"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
if command -v lintian >/dev/null; then
    lintian "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$package/lintian.txt" || true
    if grep -q '^E:' "$package/lintian.txt"; then fail "lintian reports errors"; fi
fi
echo "-- install check passed"
