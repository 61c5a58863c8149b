#!/bin/sh
# Installs the build under a scratch prefix, then runs the installed binary
# where there is no user data file and checks the manual page renders cleanly.
#   install_test.sh BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) when groff, which renders the manual page, is missing.
set -eu
build=$1
source=$2
if ! command -v groff >/dev/null; then
  echo "skipped: the manual page test needs groff (Debian: groff)"
  exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --strip --component twinsift >/dev/null
test -x "$prefix/bin/twinsift"
test -f "$prefix/share/man/man1/twinsift.1.gz" || test -f "$prefix/share/man/man1/twinsift.1"
for doc in copyright changelog.gz README; do test -f "$prefix/share/doc/twinsift/$doc"; done
mkdir "$prefix/run"
screen=$(cd "$prefix/run" && "$prefix/bin/twinsift")
expected=$(printf 'Twinsift, version 1.1\n\n\n\aUser data file missing! USERFILE.DAT\n\n')
[ "$screen" = "$expected" ] || { echo "unexpected screen: $screen"; exit 1; }
warnings=$(groff -man -Tutf8 -ww -z "$source/twinsift.1" 2>&1)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
echo "installed binary runs; manual page renders without warnings"
