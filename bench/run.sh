#!/usr/bin/env bash
# Benchmarks twinsift on generated user files against reading the same file
# five times with cat (the five checks each read the file once).
#
#   bench/run.sh BUILD_DIR [RUNS]
#
# Prints, per file, the median wall time of twinsift and of five cats, their
# ratio and twinsift's peak resident memory, then checks the targets.
set -euo pipefail

build=${1:-build}
runs=${2:-9}
twinsift=$(realpath "$build/twinsift")
generator=$(realpath "$build/make_userfile")
work=$(mktemp -d "${TMPDIR:-/tmp}/twinsift-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Microseconds since the epoch, without starting a process.
now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }

# Median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cat_five() { for _ in 1 2 3 4 5; do cat USERFILE.DAT >/dev/null; done; }

# Runs twinsift and five cats in directory $1, alternately so that both see
# the same machine, after one warm-up each. Prints the two medians in seconds.
time_both() {
  local dir=$1 start mid end
  cd "$dir"
  "$twinsift" >/dev/null 2>&1 || true
  cat_five
  : >"$work/twinsift.times"
  : >"$work/cat.times"
  for _ in $(seq "$runs"); do
    start=$(now_us)
    "$twinsift" >/dev/null 2>&1 || true
    mid=$(now_us)
    cat_five
    end=$(now_us)
    echo $((mid - start)) >>"$work/twinsift.times"
    echo $((end - mid)) >>"$work/cat.times"
  done
  cd - >/dev/null
  echo "$(median <"$work/twinsift.times") $(median <"$work/cat.times")" |
    awk '{ printf "%.4f %.4f", $1 / 1e6, $2 / 1e6 }'
}

peak_kib() { (cd "$1" && /usr/bin/time -f %M "$twinsift" 2>&1 >/dev/null | tail -n 1); }

declare -A seconds ratio memory
printf '%-16s %10s %10s %12s %8s %10s\n' file records twinsift "5 x cat" ratio "peak RSS"
for spec in "typical-10k typical 10000" "same-10k same 10000" "typical-1M typical 1000000"; do
  read -r name mode count <<<"$spec"
  dir="$work/$name"
  mkdir -p "$dir"
  "$generator" "$mode" "$count" "$dir/USERFILE.DAT"
  read -r twinsift_seconds cat_seconds <<<"$(time_both "$dir")"
  seconds[$name]=$twinsift_seconds
  ratio[$name]=$(awk -v a="${seconds[$name]}" -v b="$cat_seconds" 'BEGIN { printf "%.2f", a / b }')
  memory[$name]=$(peak_kib "$dir")
  printf '%-16s %10s %9ss %11ss %8s %7s KiB\n' "$name" "$count" "${seconds[$name]}" \
    "$cat_seconds" "${ratio[$name]}" "${memory[$name]}"
done

same_vs_typical=$(awk -v a="${seconds[same-10k]}" -v b="${seconds[typical-10k]}" \
  'BEGIN { printf "%.2f", a / b }')
max_memory=$(printf '%s\n' "${memory[@]}" | sort -n | tail -n 1)
echo
status=0
check() {  # description, value, limit
  if awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }'; then
    printf 'meets  %-46s %8s <= %s\n' "$1" "$2" "$3"
  else
    printf 'MISSES %-46s %8s >  %s\n' "$1" "$2" "$3"
    status=1
  fi
}
check "1M records: twinsift / 5 x cat" "${ratio[typical-1M]}" 1.15
check "peak resident memory, any file (KiB)" "$max_memory" 4096
check "all-same 10k / typical 10k" "$same_vs_typical" 3
exit $status
