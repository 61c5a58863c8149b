#!/usr/bin/env bash
# Benchmarks twinsift against the floor: a program that does only the work
# no implementation can avoid (five whole reads of the user file in 256 KiB
# reads, and the same report bytes in 2048-byte writes to a file cut to 0).
#
#   bench/run.sh BUILD_DIR [RUNS]
#
# For each generated user file it runs twinsift and the floor alternately,
# prints the medians, their ratio and twinsift's peak resident memory, then
# says whether each target was met. It exits 0 unless BENCH_STRICT=1 is set
# and a target was missed: a benchmark reports, it does not gate.
set -euo pipefail

build=${1:-build}
runs=${2:-21}
twinsift=$(realpath "$build/twinsift")
generator=$(realpath "$build/make_userfile")
floor=$(realpath "$build/bench_floor")
runner=$(realpath "$build/bench_runner")
# The generated files are kept between runs: the large one takes a while.
work=$(realpath -m "$build/bench")
mkdir -p "$work"

declare -A ratio memory median_memory
printf '%-12s %9s %10s %10s %7s %10s %9s\n' file records twinsift floor ratio "peak RSS" "report"
for spec in "typical-10k typical 10000" "same-10k same 10000" "typical-1M typical 1000000"; do
  read -r name mode count <<<"$spec"
  dir="$work/$name"
  mkdir -p "$dir"
  if [ ! -s "$dir/USERFILE.DAT" ] || [ "$generator" -nt "$dir/USERFILE.DAT" ]; then
    "$generator" "$mode" "$count" "$dir/USERFILE.DAT.new"
    mv "$dir/USERFILE.DAT.new" "$dir/USERFILE.DAT"
  fi
  read -r ours theirs _ _ peak report median_peak <<<"$("$runner" "$runs" "$dir" "$twinsift" "$floor")"
  ratio[$name]=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
  memory[$name]=$peak
  median_memory[$name]=$median_peak
  printf '%-12s %9s %9.4fs %9.4fs %7s %6s KiB %9s\n' "$name" "$count" "$ours" "$theirs" \
    "${ratio[$name]}" "$peak" "$report"
done

echo
missed=0
check() {  # description, value, limit
  if awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }'; then
    printf 'met     %-44s %8s <= %s\n' "$1" "$2" "$3"
  else
    printf 'MISSED  %-44s %8s >  %s\n' "$1" "$2" "$3"
    missed=1
  fi
}
check "10000 typical users: twinsift / floor" "${ratio[typical-10k]}" 1.5
check "10000 identical users: twinsift / floor" "${ratio[same-10k]}" 1.5
check "1 000 000 records: twinsift / floor" "${ratio[typical-1M]}" 1.10
for name in typical-10k same-10k typical-1M; do
  check "peak resident memory, $name (KiB)" "${memory[$name]}" 3072
done
# A run's peak varies by a few 64 KiB windows with its threads' timing (the
# code and first touches that a wait or a stop takes): the growth is judged
# by the median peaks, within one step of two windows.
growth=$((median_memory[typical-1M] - median_memory[typical-10k]))
check "memory growth from 10k to 1M records, median peaks (KiB)" "$growth" 128
if [ "$missed" = 1 ] && [ "${BENCH_STRICT:-0}" = 1 ]; then exit 1; fi
exit 0
