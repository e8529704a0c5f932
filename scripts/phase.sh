# Sourced by the build and test scripts: phase NAME COMMAND... runs the
# command and prints how long it took on a line of its own.
phase() {
    local name=$1
    shift
    local start=$SECONDS
    "$@"
    echo "phase $name: $((SECONDS - start)) s"
}
