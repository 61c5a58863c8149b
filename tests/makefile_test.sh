#!/bin/sh
# The Makefile names a missing tool, with the Debian package that brings it,
# on standard error and before it configures or builds anything.
#   makefile_test.sh SOURCE_DIR
set -eu
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
# A PATH with make and the shell's helpers, but no cmake and no compiler.
for tool in make sh dirname cksum cut printf; do
  path=$(command -v $tool) && ln -s "$path" "$scratch/bin/$tool"
done

expect_refusal() {  # what, expected text on standard error, make arguments...
  what=$1 text=$2
  shift 2
  if env -u CXX PATH="$scratch/bin" make -C "$source" --no-print-directory BUILD="$scratch/build" \
    WIN64_BUILD="$scratch/win64" WIN32_BUILD="$scratch/win32" "$@" >"$scratch/out" 2>"$scratch/err"; then
    echo "$what: make succeeded"; exit 1
  fi
  grep -q "$text" "$scratch/err" || { echo "$what: standard error lacks '$text':"; cat "$scratch/err"; exit 1; }
  [ ! -s "$scratch/out" ] || { echo "$what: standard output not empty:"; cat "$scratch/out"; exit 1; }
  for dir in build win64 win32; do
    [ ! -e "$scratch/$dir" ] || { echo "$what: $dir was made before the tool was found"; exit 1; }
  done
}

expect_refusal "no cmake" "(Debian: cmake)" demo
ln -s "$(command -v cmake)" "$scratch/bin/cmake"
expect_refusal "no compiler" "(Debian: g++)" test
expect_refusal "no Wine" "(Debian: wine64)" windows-test WINE64="$scratch/no-wine64"
echo "make names each missing tool on standard error before it builds"
