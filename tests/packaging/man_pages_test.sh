#!/usr/bin/env bash
# The manual pages pass mandoc's linter without a single message, style hints included.
# Run in their folder, where mandoc also finds the pages they refer to each other by.
# Usage: man_pages_test.sh FOLDER PAGE...
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$1"
shift

report=$(mandoc -T lint -W all "$@" 2>&1) || fail "mandoc: $report"
[ -z "$report" ] || fail "mandoc: $report"
echo "manual pages OK"
