# shellcheck shell=bash
# Helpers shared by the packaging tests; sourced, not run.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The one package that CPack wrote into a folder.
kirune_deb_in() {
    local debs=("$1"/kirune_*.deb)
    if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        fail "expected one kirune_*.deb in $1"
    fi
    echo "${debs[0]}"
}
