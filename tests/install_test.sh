#!/bin/sh
# Installs the build under a scratch prefix, then runs the installed binary
# where there is no user data file and checks the manual page renders cleanly.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/twinsift"
test -f "$prefix/share/man/man1/twinsift.1"
mkdir "$prefix/run"
screen=$(cd "$prefix/run" && "$prefix/bin/twinsift")
expected=$(printf 'Twinsift, version 1.1\n\n\n\aUser data file missing! USERFILE.DAT\n\n')
[ "$screen" = "$expected" ] || { echo "unexpected screen: $screen"; exit 1; }
warnings=$(groff -man -Tutf8 -ww -z "$source/twinsift.1" 2>&1)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
echo "installed binary runs; manual page renders without warnings"
