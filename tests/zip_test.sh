#!/bin/sh
# Each Windows zip holds exactly twinsift.exe, LICENSE.txt and README.txt;
# the texts end their lines with CR LF, and the README is the one written
# for Windows, with no make and no apt.
#   zip_test.sh ZIP...
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for zip in "$@"; do
  rm -rf "$scratch/x" && mkdir "$scratch/x"
  zip=$(realpath "$zip")
  listed=$(cd "$scratch/x" && cmake -E tar tf "$zip" | sort | tr '\n' ' ')
  [ "$listed" = "LICENSE.txt README.txt twinsift.exe " ] || { echo "$zip holds: $listed"; exit 1; }
  (cd "$scratch/x" && cmake -E tar xf "$zip")
  for text in LICENSE.txt README.txt; do
    if tr -d '\r' < "$scratch/x/$text" | cmp -s - "$scratch/x/$text" ||
       [ "$(grep -c "$(printf '\r')\$" "$scratch/x/$text")" != "$(wc -l < "$scratch/x/$text")" ]; then
      echo "$zip: $text does not end every line with CR LF"; exit 1
    fi
  done
  grep -q "Copyright (c) 2026 the twinsift developers" "$scratch/x/LICENSE.txt" ||
    { echo "$zip: LICENSE.txt without the copyright line"; exit 1; }
  grep -q "Apache License" "$scratch/x/LICENSE.txt" ||
    { echo "$zip: LICENSE.txt without the nickname table's licence"; exit 1; }
  if grep -qiw "make\|apt\|apt-get" "$scratch/x/README.txt"; then
    echo "$zip: README.txt speaks of make or apt"; exit 1
  fi
  grep -q "Exit codes" "$scratch/x/README.txt" || { echo "$zip: README.txt without the exit codes"; exit 1; }
  echo "$(basename "$zip"): twinsift.exe, LICENSE.txt and README.txt, with CR LF"
done
