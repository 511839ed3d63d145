#!/usr/bin/env bash
# The speed of each fuzz target alone: RUNS executions (default 4000) from its kept corpus, the demo's seeds
# and its dictionary, with the sanitizers on, as ./scripts/fuzz runs it. Prints executions per CPU
# second (what one core of its own gives) and per second of wall clock (which falls when other work shares
# the cores); the start-up of the program is measured apart and left out of both.
#   fuzz/speed.sh [TARGET...]        (default: every fast target; build with ./scripts/fuzz 0 first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
runs=${RUNS:-4000}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=8
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dictionary_of() {
    case "${1#fast_}" in
    script | messages | saved_game | settings | formation) echo "${1#fast_}" ;;
    puzzle_file) echo puzzle ;;
    play_area | cell_list) echo play_area ;;
    picture) echo "" ;;
    *) echo definition ;;
    esac
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$build"/fuzz/fuzz_fast_*; do targets+=("${program##*/fuzz_}"); done
fi
printf 'x' >"$work/one"
printf '%-22s %8s %10s %14s %14s\n' target runs cpu-s exec/cpu-s exec/s-wall
for name in "${targets[@]}"; do
    program="$build/fuzz/fuzz_$name"
    dict=$(dictionary_of "$name")
    options=()
    [ -z "$dict" ] || options+=("-dict=fuzz/dicts/$dict.dict")
    /usr/bin/time -f "%U %S %e" -o "$work/start" "$program" -runs=1 "$work/one" >/dev/null 2>&1
    mkdir -p "$work/corpus-$name"
    /usr/bin/time -f "%U %S %e" -o "$work/run" "$program" "$work/corpus-$name" "fuzz/corpus/$name" "${options[@]}" \
        -runs="$runs" -max_len=65536 -print_final_stats=1 >"$work/log" 2>&1
    read -r su ss se <"$work/start"
    read -r ru rs re <"$work/run"
    execs=$(grep -o 'number_of_executed_units: [0-9]*' "$work/log" | grep -o '[0-9]*$')
    cpu=$(awk -v a="$ru" -v b="$rs" -v c="$su" -v d="$ss" 'BEGIN { printf "%.2f", a + b - c - d }')
    rate() { awk -v e="$execs" -v t="$1" 'BEGIN { printf "%d", (t > 0 ? e / t : 0) }'; }
    printf '%-22s %8s %10s %14s %14s\n' "$name" "$execs" "$cpu" "$(rate "$cpu")" \
        "$(rate "$(awk -v a="$re" -v b="$se" 'BEGIN { print a - b }')")"
done
