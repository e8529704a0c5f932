#!/usr/bin/env bash
# Times the README's test build as CI meets it: a clean clone of a commit in
# a fresh folder built with an empty compiler cache (cold), then a second
# clean clone in another folder built with the cache the first one filled
# (warm). Packages must be installed already (scripts/setup.sh); the cache
# lives in a temporary folder, so the user's own cache is neither used nor
# touched.
#
# Usage: bench/compare/build-time.sh [commit]   (default HEAD)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$root" rev-parse "${1:-HEAD}")
work=$(mktemp -d /tmp/quillet-build-time-XXXXXX)
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR="$work/cache"

build_clone() {
    local dir=$1
    git clone -q --no-checkout "$root" "$dir"
    git -C "$dir" checkout -q "$commit"
    local start=$SECONDS
    "$dir/scripts/setup.sh" "$dir/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
        -DQUILLET_BUILD_TESTS=ON \
        -DQUILLET_WERROR=ON >/dev/null
    cmake --build "$dir/build-test" >/dev/null
    echo $((SECONDS - start))
}

cold=$(build_clone "$work/first")
warm=$(build_clone "$work/second/deeper")
printf 'commit %s on %s cores\n' "${commit:0:10}" "$(nproc)"
printf '%-40s %6s s\n' "cold build (empty cache, fresh clone)" "$cold" "warm build (second clone, other folder)" "$warm"
ccache --show-stats 2>/dev/null | grep -E "Hits|Misses" | sed 's/^/  /' || true
