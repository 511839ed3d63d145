#!/usr/bin/env bash
# The real program plays an author's game folder that has no program beside it (critterbet GAME_DIR), in a
# virtual screen (Xvfb) clicked as a player clicks (xdotool): Play! in the start-up window, an age group, then
# Whiskers' Start button and its fish. Stopped as a logout stops it, the game has saved Whiskers' cat room with
# the fish on the tool bar in that folder, and nothing beside it.
#
#   tests/program/plays_game_folder.sh PROGRAM GAME_SOURCE     (the build's critterbet, content/minimal)
# Exit status 0 when it played; 77 (skipped) when Xvfb or xdotool is missing outside CI, 1 otherwise.
set -euo pipefail

if [ "${1:-}" = --inside ]; then
    # In the virtual screen, 1024 x 768: the game's 800 x 600 picture fills it, 1.28 screen pixels a pixel.
    program=$2
    game=$3
    "$program" "$game" > "$game.out" 2>&1 &
    pid=$!
    click_in() { # WINDOW_NAME X Y: a click at X, Y of the named window, once it is shown
        local window
        window=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
        eval "$(xdotool getwindowgeometry --shell "$window")"
        xdotool mousemove $((X + $2)) $((Y + $3)) click 1
    }
    at() { # X Y of the picture, clicked on the full-screen game window
        xdotool mousemove $(($1 * 128 / 100)) $(($2 * 128 / 100)) click 1
    }
    click_in '^Pipwell$' 193 153                    # Play!
    click_in 'Options Menu' 55 216                  # 5 - 7 years old
    click_in 'Options Menu' 204 393                 # OK
    # The start-up windows go at the hand-over; the game window comes with its first frame.
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^Pipwell$' > /dev/null || break
        sleep 0.2
    done
    sleep 5 # generous: a click before the first frame is lost, and the test fails
    at 400 425                                      # Whiskers' Start button
    sleep 2
    at 165 455                                      # the fish on the floor: onto the tool bar
    sleep 3
    kill -TERM "$pid"
    wait "$pid"
    exit $?
fi

program=${1:?usage: plays_game_folder.sh PROGRAM GAME_SOURCE}
source=${2:?usage: plays_game_folder.sh PROGRAM GAME_SOURCE}
for tool in xvfb-run xdotool; do
    if ! command -v "$tool" > /dev/null; then
        echo "$tool is missing (scripts/deps.sh installs it)"
        if [ "${CI:-}" = true ] || [ "${CI:-}" = 1 ]; then exit 1; fi
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$work/whiskers"
cp -r "$source" "$game"
[ ! -e "$game/critterbet" ] || { echo "the game folder must not hold a program"; exit 1; }

status=0
XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
    "$0" --inside "$program" "$game" || status=$?
cat "$game.out"
[ "$status" = 0 ] || { echo "the game did not play and stop cleanly (exit $status)"; exit 1; }
grep -q "^critterbet: The game's files are kept in its folder $game$" "$game.out" ||
    { echo "the game did not keep its files in the folder it was given"; exit 1; }
saved=$(tr -d '\r' < "$game/userdata.txt" 2> /dev/null || true)
echo "$saved" | grep -qx catroom || { echo "the saved game has no cat room: Whiskers was not played"; exit 1; }
echo "$saved" | grep -qx fishtool || { echo "the saved game has no fish on the tool bar"; exit 1; }
[ ! -e "$work/data" ] || { echo "a writable game folder got a per-user folder: $(ls "$work/data")"; exit 1; }
echo "critterbet played Whiskers from $game"
