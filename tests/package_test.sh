#!/bin/sh
# Builds the Debian package from the build tree into a scratch directory and
# checks its fields and contents.
#   package_test.sh BUILD_DIR
# Exits 77 (skipped) when cpack or dpkg-deb is missing.
set -eu
build=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
for tool in cpack dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: the package test needs $tool (Debian: cmake, dpkg)"
    exit 77
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/twinsift_1.1_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = twinsift ] || { echo "wrong package name"; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = 1.1 ] || { echo "wrong version"; exit 1; }
# The synopsis, then one paragraph: every line of it starts with one blank,
# none with the "; " of a CMake list, and no " ." line splits it.
description=$(dpkg-deb -f "$deb" Description)
echo "$description" | head -1 | grep -qx "find users of a host's user file who registered twice" ||
  { echo "wrong synopsis: $description"; exit 1; }
echo "$description" | sed -n '2p' | grep -q "^ twinsift reads the fixed-record user data file" ||
  { echo "the long description does not start as it should: $description"; exit 1; }
if echo "$description" | sed 1d | grep -qv '^ [^ ;.]'; then
  echo "the long description is not one plain paragraph:"; echo "$description"; exit 1
fi
echo "$description" | grep -q "only ever reads the user file[.]$" || { echo "description cut short"; exit 1; }
echo "$description" | grep -q -- "--review" || { echo "description without --review"; exit 1; }
[ "$(dpkg-deb -f "$deb" Maintainer)" = "the twinsift developers <dev@twinsift.org>" ] ||
  { echo "wrong maintainer"; exit 1; }
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/bin/twinsift ./usr/share/man/man1/twinsift.1.gz ./usr/share/doc/twinsift/copyright \
  ./usr/share/doc/twinsift/changelog.gz ./usr/share/doc/twinsift/README \
  ./usr/share/lintian/overrides/twinsift; do
  echo "$contents" | grep -qx "$path" || { echo "missing $path in:"; echo "$contents"; exit 1; }
done
# The binary in the package is stripped.
dpkg-deb -x "$deb" "$out/root"
if command -v file >/dev/null; then
  file "$out/root/usr/bin/twinsift" | grep -q "not stripped" && { echo "binary not stripped"; exit 1; }
fi
# The installed README is the operator's: no building, no make; plain
# text, no Markdown.
readme="$out/root/usr/share/doc/twinsift/README"
grep -q "^Using it on a host$" "$readme" || { echo "README without the operator's sections"; exit 1; }
if grep -q "make demo\|^Quick start\|^Layout" "$readme"; then echo "README with build steps"; exit 1; fi
if grep -q '^#\|`' "$readme"; then echo "README in Markdown:"; grep -n '^#\|`' "$readme"; exit 1; fi
if grep -q "build/\|src/\|tests/" "$readme"; then echo "README names the source tree:"; grep -n "build/\|src/\|tests/" "$readme"; exit 1; fi
# It names no file the package does not hold, nor a name from the code.
if grep -q "BENCHMARKS\|kPrior\|\.cpp\|\.h\b" "$readme"; then
  echo "README names what the package does not hold:"; grep -n "BENCHMARKS\|kPrior\|\.cpp\|\.h\b" "$readme"; exit 1
fi
gzip -dc "$out/root/usr/share/doc/twinsift/changelog.gz" | grep -q -- "--review" ||
  { echo "changelog without --review"; exit 1; }
# The usage, the help, the manual page and every installed document fit 80
# columns, counted in characters.
docs=$(cat "$readme" "$out/root/usr/share/doc/twinsift/copyright" \
  "$repo/packaging/README.windows.txt"; gzip -dc "$out/root/usr/share/doc/twinsift/changelog.gz")
manual=""
if command -v man >/dev/null; then
  manual=$(MANWIDTH=80 MANPAGER=cat man -l "$out/root/usr/share/man/man1/twinsift.1.gz" 2>/dev/null)
  [ -n "$manual" ] || { echo "man shows no manual page"; exit 1; }
fi
for text in "$("$out/root/usr/bin/twinsift" --help)" "$manual" "$docs"; do
  wide=$(printf '%s\n' "$text" | tr -d '\r' | LC_ALL=C.UTF-8 grep '.\{81,\}' || true)
  [ -z "$wide" ] || { echo "lines wider than 80 columns:"; echo "$wide"; exit 1; }
done
echo "package $(basename "$deb") holds the program, its manual page and documentation"
