#!/usr/bin/env bash
# Times a case-insensitive count on 100 MB of UTF-8 text (Russian words in
# mixed case, Chinese, a little ASCII) beside GNU grep in a UTF-8 locale.
# Ours counts every match with the buffer in the UTF-8 mode; grep runs as
# `grep -c -i -F` (matching lines, the figure compared) and, to check that
# both find the same, `grep -o -i -F | wc -l` (every match). All are whole
# processes reading the same file in the same run; each time is the best of
# three. Ratios are ours / grep: below 1 means we are faster.
# Usage: bench/compare/grep-utf8.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-bench}"
bench="$build/bench/quillet_bench_regexprbench"
. "$(dirname "$0")/lib.sh"
ensure_bench "$build" quillet_bench_regexprbench
require_tools grep
utf8_locale=$(locale -a 2>/dev/null | grep -i -m1 -E '^(C|en_US)\.utf-?8$' || true)
if [ -z "$utf8_locale" ]; then
    echo "no UTF-8 locale installed" >&2
    exit 1
fi
export LC_ALL="$utf8_locale"
dir="$(mktemp -d /tmp/quillet-grep-utf8-XXXXXX)"
trap 'rm -rf "$dir"' EXIT
input="$dir/input.txt"
"$bench" --write-utf8-input "$input" 100

printf '%-24s %9s %9s %9s %9s %9s %9s %7s %7s\n' \
    "any case (100 MB UTF-8)" "ours" "grep -o" "our wall" "grep wall" "our cpu" "grep cpu" "wall x" "cpu x"
status=0
# run_case LABEL TEXT
run_case() {
    local label="$1" text="$2"
    local ours_wall ours_cpu tool_wall tool_cpu ours_count every
    read -r ours_wall ours_cpu <<<"$(best_of3 "$dir/ours.out" "$bench" --count-utf8 nocase "$text" "$input")"
    ours_count=$(cat "$dir/ours.out")
    # grep exits with 1 when nothing matches.
    read -r tool_wall tool_cpu <<<"$(best_of3 "$dir/tool.out" bash -c 'grep -c -i -F -- "$0" "$1" || true' "$text" "$input")"
    every=$( (grep -o -i -F -- "$text" "$input" || true) | wc -l)
    printf '%-24s %9s %9s %9s %9s %9s %9s %7s %7s\n' "$label" "$ours_count" "$every" \
        "$ours_wall" "$tool_wall" "$ours_cpu" "$tool_cpu" \
        "$(ratio "$ours_wall" "$tool_wall")" "$(ratio "$ours_cpu" "$tool_cpu")"
    if [ "$ours_count" != "$every" ]; then
        echo "  counts differ" >&2
        status=1
    fi
}
run_case "Cyrillic, frequent" "дом"
run_case "Cyrillic, upper case" "МОСКВА"
run_case "Cyrillic with Ё" "РЕБЁНОК"
run_case "Chinese" "東京"
run_case "absent" "ЗЕБРА"
exit $status
