#!/usr/bin/env bash
# Checks the Debian package as Debian and a family's desktop would, and plays it against the build:
#   - lintian finds no error and no warning that debian/ does not override with its reason;
#   - the AppStream metadata validates strictly, and the desktop entry, icons and metadata agree;
#   - the version is the same in the package, the programs, the metadata and the manual pages;
#   - unpacked (dpkg-deb -x) into a temporary folder, the packaged critterbet answers --help without a display
#     and finds its installed game, the packaged player plays a copy of the packaged demo to the same trace as
#     the build's player on a copy of the build's demo, and the packaged checker finds the packaged demo clean.
#
#   tests/package/check.sh DEB BUILD_DIR     (BUILD_DIR: the build to compare with, such as build)
# Exit status 0 when every check passed; each failure says which check and why.
set -euo pipefail

deb=${1:?usage: tests/package/check.sh DEB BUILD_DIR}
build=${2:?usage: tests/package/check.sh DEB BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
script="$source_dir/tests/e2e_playthrough.txt"

fail() {
    echo "package check FAILED: $*" >&2
    exit 1
}
# A command that fails outside a check of its own still says where.
trap 'echo "package check FAILED: line $LINENO: $BASH_COMMAND" >&2' ERR
for needed in "$deb" "$build/game/critterbet-play" "$build/game/Info" "$script"; do
    [ -e "$needed" ] || fail "$needed is missing (build the project first: ./scripts/test)"
done

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2> /dev/null; rm -rf "$work"' EXIT

echo "== lintian"
# Warnings fail too: each one left is either mended or overridden in debian/ with its reason.
lintian --fail-on error,warning --info --display-experimental "$deb" || fail "lintian (above)"

echo "== the package's contents"
root="$work/root"
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
for file in usr/games/critterbet usr/games/critterbet-check usr/games/critterbet-play \
    usr/share/games/critterbet/Info usr/share/man/man6/critterbet.6.gz \
    usr/share/man/man1/critterbet-check.1.gz usr/share/man/man1/critterbet-play.1.gz; do
    [ -e "$root/$file" ] || fail "the package has no /$file"
done
metainfo=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml')
[ "$(echo "$metainfo" | wc -l)" = 1 ] && [ -n "$metainfo" ] || fail "not one metainfo file: $metainfo"
app_id=$(basename "$metainfo" .metainfo.xml)
desktop="$root/usr/share/applications/$app_id.desktop"
[ -f "$desktop" ] || fail "no desktop entry named after the metainfo's id ($app_id.desktop)"
grep -qx "Exec=/usr/games/critterbet" "$desktop" || fail "the desktop entry does not start /usr/games/critterbet"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    [ -f "$root/usr/share/icons/hicolor/$size/apps/$app_id.png" ] || fail "no $size icon"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"

echo "== desktop entry and AppStream metadata"
desktop-file-validate "$desktop" || fail "desktop-file-validate (above)"
# --no-net: the machines that build the package reach no web page, so the screenshot addresses are not
# fetched; the screenshots themselves are in the build (build/share/screenshots), compared below.
appstreamcli validate --strict --no-net "$metainfo" || fail "appstreamcli validate (above)"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree (above)"
for shot in $(sed -n 's|.*<image[^>]*>.*/screenshots/\([^<]*\)</image>.*|\1|p' "$metainfo"); do
    [ -f "$build/share/screenshots/$shot" ] || fail "the metadata shows $shot, which the build did not take"
done
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata has no release $version"

echo "== the version everywhere"
for program in critterbet critterbet-check critterbet-play; do
    said=$("$root/usr/games/$program" --version | head -n 1)
    [ "$said" = "$program $version" ] || fail "$program --version says '$said', the package is $version"
done
for page in man6/critterbet.6 man1/critterbet-check.1 man1/critterbet-play.1; do
    zcat "$root/usr/share/man/$page.gz" | grep -q "^\.TH .*\"[a-z-]* $version\"" ||
        fail "the manual page $page does not name version $version"
done

echo "== the packaged programs, unpacked"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
"${no_display[@]}" "$root/usr/games/critterbet" --help > "$work/help.txt" ||
    fail "critterbet --help without a display failed"
grep -q "^Usage: critterbet " "$work/help.txt" || fail "critterbet --help printed no usage line"
# With a recording it cannot write, the program stops at the recording's check, which comes after it found
# its game: from usr/games it finds usr/share/games/critterbet however deep the unpacked tree lies.
status=0
"${no_display[@]}" "$root/usr/games/critterbet" --record "" 2> "$work/record.txt" || status=$?
[ "$status" = 2 ] && grep -q "cannot record" "$work/record.txt" ||
    fail "the packaged critterbet did not find its installed game (exit $status: $(cat "$work/record.txt"))"

# The same script on a copy of each demo, with the same seed: the same trace, once the folders are named alike.
cp -r "$root/usr/share/games/critterbet" "$work/packaged-game"
mkdir "$work/built-game"
cp -r "$build/game/Info" "$build/game/InfoEasy" "$work/built-game/"
play() { # PLAYER GAME TRACE
    "$1" --game-dir "$2" --script "$script" --seed 7 --shots "$work/shots" 2>&1 |
        sed "s|$2|GAME|g" > "$3" || fail "$1 failed on $2 (the trace: $3)"
}
play "$root/usr/games/critterbet-play" "$work/packaged-game" "$work/packaged-trace.txt"
play "$build/game/critterbet-play" "$work/built-game" "$work/built-trace.txt"
grep -q " end exitgame$" "$work/built-trace.txt" || fail "the build's player did not play the script to its end"
diff -u "$work/built-trace.txt" "$work/packaged-trace.txt" ||
    fail "the packaged game played to another trace than the build's (above)"
echo "both played $(wc -l < "$work/built-trace.txt") trace lines alike"

checked=0
"$root/usr/games/critterbet-check" "$root/usr/share/games/critterbet" > "$work/check.txt" 2>&1 || checked=$?
[ "$checked" = 0 ] && [ ! -s "$work/check.txt" ] ||
    fail "the packaged checker does not find the packaged demo clean (exit $checked): $(cat "$work/check.txt")"

echo "The package $deb passed every check."
