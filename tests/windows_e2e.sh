#!/usr/bin/env bash
# Runs the end-to-end suite against the Windows twinsift.exe under Wine, in a
# fresh Wine prefix.
#   windows_e2e.sh E2E_TESTS_BINARY TWINSIFT_EXE
set -euo pipefail
e2e_tests=$1
exe=$(realpath "$2")
wine=/usr/lib/wine/wine64
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/twinsift-wine-XXXXXX")
export WINEPREFIX WINEDEBUG=-all
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
"$wine" wineboot --init >/dev/null 2>&1
TWINSIFT_E2E_RUNNER=$wine TWINSIFT_E2E_BINARY=$exe TWINSIFT_E2E_PLATFORM=windows "$e2e_tests"
