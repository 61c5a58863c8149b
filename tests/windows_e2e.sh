#!/usr/bin/env bash
# Runs the end-to-end suite against a Windows twinsift.exe under Wine, in a
# fresh Wine prefix of the loader's kind: 64-bit for wine64, 32-bit for wine.
#   windows_e2e.sh WINE_LOADER E2E_TESTS_BINARY TWINSIFT_EXE
set -euo pipefail
wine=$1
e2e_tests=$2
exe=$(realpath "$3")
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/twinsift-wine-XXXXXX")
WINEARCH=$([ "$(basename "$wine")" = wine64 ] && echo win64 || echo win32)
export WINEPREFIX WINEARCH WINEDEBUG=-all
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
"$wine" wineboot --init >/dev/null 2>&1
echo "end-to-end suite: $(basename "$(dirname "$exe")")/twinsift.exe under $(basename "$wine") ($WINEARCH)"
TWINSIFT_E2E_RUNNER=$wine TWINSIFT_E2E_BINARY=$exe TWINSIFT_E2E_PLATFORM=windows "$e2e_tests"
