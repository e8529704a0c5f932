#!/usr/bin/env bash
# Loads two generated 100 MB text files, ASCII program text and Cyrillic and
# CJK prose, into our buffer and with `vim -es -u NONE` in a UTF-8 locale,
# each as a whole process in the same run, and prints the best time of three,
# the peak resident memory and ours/vim (below 1: we are faster / smaller).
# Ours is the benchmark program's plain mode: it reads the file the way a
# document window does (LoadTextDocument, then the buffer takes the bytes),
# with the buffer in the mode named on its row, reads the first screen of
# lines with their display widths and exits; no window is drawn.
# Goals: Cyrillic and CJK in the UTF-8 mode load in at most vim's time with
# a peak of at most twice the file; ASCII within 10% of the 8-bit mode.
#
# Usage: bench/compare/load-utf8.sh [build folder]   (default build-bench)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/bench/compare/lib.sh"
build="${1:-$root/build-bench}"
bench="$build/bench/quillet_bench_documentloadbench"
ensure_bench "$build" quillet_bench_documentloadbench
require_tools vim
if [[ ! -x /usr/bin/time ]]; then
    echo "GNU time is needed (Debian: time)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bench" --generate ascii "$work/ascii.txt"
"$bench" --generate mixed "$work/mixed.txt"

# run_measured NAME COMMAND...: one whole process under GNU time; appends
# "seconds kB" to $work/NAME.
run_measured() {
    local name="$1"
    shift
    /usr/bin/time -f "%e %M" -o "$work/$name.one" "$@" </dev/null >/dev/null 2>&1 || true
    tail -1 "$work/$name.one" >>"$work/$name"
}
best() { sort -n "$work/$1" | head -1 | cut -d' ' -f1; }
peak() { sort -n -k2 "$work/$1" | tail -1 | cut -d' ' -f2; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }

vim_utf8=(env LC_ALL=C.UTF-8 vim -es -u NONE -i NONE -n "+q!")
rows=("ascii 8bit" "ascii utf8" "mixed utf8")
for input in ascii mixed; do
    cat "$work/$input.txt" >/dev/null # warm the page cache
done
# Alternate ours and vim so that both meet the same machine.
for _ in 1 2 3; do
    for row in "${rows[@]}"; do
        read -r input mode <<<"$row"
        run_measured "ours-$input-$mode" "$bench" --load "$mode" "$work/$input.txt"
    done
    for input in ascii mixed; do
        run_measured "vim-$input" "${vim_utf8[@]}" "$work/$input.txt"
    done
done

printf '%-36s %9s %9s %7s %10s %10s %7s %10s\n' "load 100 MB (vim: LC_ALL=C.UTF-8)" "ours (s)" "vim (s)" \
    "ratio" "ours MiB" "vim MiB" "ratio" "ours/file"
for row in "${rows[@]}"; do
    read -r input mode <<<"$row"
    ours="ours-$input-$mode"
    theirs="vim-$input"
    bytes=$(stat -c %s "$work/$input.txt")
    label="$input, buffer $mode"
    [[ $input == mixed ]] && label="Cyrillic+CJK, buffer $mode"
    printf '%-36s %9s %9s %7s %10s %10s %7s %10s\n' "$label" "$(best "$ours")" "$(best "$theirs")" \
        "$(ratio "$(best "$ours")" "$(best "$theirs")")" "$(mib "$(peak "$ours")")" "$(mib "$(peak "$theirs")")" \
        "$(awk -v a="$(peak "$ours")" -v b="$(peak "$theirs")" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v k="$(peak "$ours")" -v b="$bytes" 'BEGIN { printf "%.2f", k * 1024 / b }')"
done
