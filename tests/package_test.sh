#!/bin/sh
# Builds the Debian package from the build tree into a scratch directory and
# checks its name, version and contents.
#   package_test.sh BUILD_DIR
# Exits 77 (skipped) when cpack or dpkg-deb is missing.
set -eu
build=$(cd "$1" && pwd)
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
dpkg-deb -f "$deb" Description | grep -q "registered twice" || { echo "no description"; exit 1; }
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/bin/twinsift ./usr/share/man/man1/twinsift.1.gz ./usr/share/doc/twinsift/copyright; do
  echo "$contents" | grep -qx "$path" || { echo "missing $path in:"; echo "$contents"; exit 1; }
done
# The binary in the package is stripped.
dpkg-deb -x "$deb" "$out/root"
if command -v file >/dev/null; then
  file "$out/root/usr/bin/twinsift" | grep -q "not stripped" && { echo "binary not stripped"; exit 1; }
fi
echo "package $(basename "$deb") holds the program, the manual page and the copyright"
