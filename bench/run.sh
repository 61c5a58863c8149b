#!/usr/bin/env bash
# Benchmarks twinsift against the floor: a program that does only the work
# no implementation can avoid (five whole reads of the user file in 256 KiB
# reads, and the same report bytes in 2048-byte writes to a file cut to 0).
#
#   bench/run.sh BUILD_DIR [RUNS]
#
# Both programs run pinned to one processor, the same one, alternately, so
# that they see the same machine. For each generated user file it prints
# the medians of wall-clock and of processor time (user + system), their
# ratios to the floor and twinsift's peak resident memory, then says
# whether each target was met. Then it times `twinsift --pairs` on the
# 10000-user files, with its peak memory, and measures the pair list on
# host files with planted re-registrations (make_planted: two mixes of
# households, three seeds each, and two files of the records mix): the
# twins among the first 100 pairs, the share of twins among the pairs at
# or above the threshold and the share of all twins found there, and in
# each band of stated probability the share of twins beside the mean
# stated, pooled over the six files of households, beside its time and
# peak; the same after a script has
# answered the first 25, 50 and 100 questions of --review truthfully; then
# its time on 65535 users, a realistic file and the worst that sharing can
# make. It exits 0 unless
# BENCH_STRICT=1 is set and a target was missed: a benchmark reports, it
# does not gate.
set -euo pipefail

build=${1:-build}
runs=${2:-21}
twinsift=$(realpath "$build/twinsift")
generator=$(realpath "$build/make_userfile")
planter=$(realpath "$build/make_planted")
scorer=$(realpath "$(dirname "$0")/pair_score.awk")
floor=$(realpath "$build/bench_floor")
runner=$(realpath "$build/bench_runner")
# The generated files are kept between runs: the large one takes a while.
work=$(realpath -m "$build/bench")
mkdir -p "$work"

# The last processor this process may run on; without taskset, unpinned.
pin=()
if command -v taskset >/dev/null; then
  cpu=$(taskset -cp $$ | sed 's/.*: //; s/.*[,-]//')
  pin=(taskset -c "$cpu")
fi
echo "processors: $(nproc); pinned to: ${cpu:-none}"

declare -A ratio cpu_ratio memory median_memory
printf '%-12s %8s %9s %9s %6s %9s %9s %6s %9s %9s\n' file records twinsift floor ratio \
  "cpu ours" "cpu floor" ratio "peak RSS" report
for spec in "typical-100 typical 100" "typical-1k typical 1000" "typical-10k typical 10000" \
  "same-10k same 10000" "alike-10k alike 10000" "typical-1M typical 1000000"; do
  read -r name mode count <<<"$spec"
  dir="$work/$name"
  mkdir -p "$dir"
  if [ ! -s "$dir/USERFILE.DAT" ] || [ "$generator" -nt "$dir/USERFILE.DAT" ]; then
    "$generator" "$mode" "$count" "$dir/USERFILE.DAT.new"
    mv "$dir/USERFILE.DAT.new" "$dir/USERFILE.DAT"
  fi
  read -r ours theirs ours_cpu theirs_cpu peak report median_peak \
    <<<"$("${pin[@]}" "$runner" "$runs" "$dir" "$twinsift" "$floor")"
  ratio[$name]=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
  cpu_ratio[$name]=$(awk -v a="$ours_cpu" -v b="$theirs_cpu" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  memory[$name]=$peak
  median_memory[$name]=$median_peak
  printf '%-12s %8s %8.2fms %8.2fms %6s %7.2fms %7.2fms %6s %5s KiB %9s\n' "$name" "$count" \
    "$(awk -v s="$ours" 'BEGIN { print s * 1000 }')" "$(awk -v s="$theirs" 'BEGIN { print s * 1000 }')" \
    "${ratio[$name]}" "$(awk -v s="$ours_cpu" 'BEGIN { print s * 1000 }')" \
    "$(awk -v s="$theirs_cpu" 'BEGIN { print s * 1000 }')" "${cpu_ratio[$name]}" "$peak" "$report"
done

echo
declare -A pairs_wall pairs_memory
printf '%-12s %8s %9s %9s %9s\n' file records "--pairs" "cpu" "peak RSS"
for name in typical-10k same-10k alike-10k; do
  read -r wall cpu_time peak <<<"$("${pin[@]}" "$runner" "$runs" "$work/$name" "$twinsift" --pairs)"
  pairs_wall[$name]=$(awk -v s="$wall" 'BEGIN { printf "%.2f", s * 1000 }')
  pairs_memory[$name]=$peak
  printf '%-12s %8s %7.2fms %7.2fms %5s KiB\n' "$name" 10000 "${pairs_wall[$name]}" \
    "$(awk -v s="$cpu_time" 'BEGIN { print s * 1000 }')" "$peak"
done

# Host files with planted twins: the list is judged against the truth.
# "Listed" is every row of --pairs=tsv (above the threshold and implied),
# in its order; the bands are the rows with a probability from 0.5 to 0.9
# (those below the threshold that --all lists among them), from 0.90 to
# 0.99 and from 0.99 up: each its rows, the share of twins among them and
# the mean of their stated probabilities.
echo
declare -A first100 first200 precision recall planted_wall planted_memory
declare -A band_rows band_twins band_stated
printf '%-14s %5s %6s %6s %6s %5s %5s %19s %19s %19s %8s %8s\n' file twins listed prec. recall \
  "f100" "f200" "0.5-0.9" "0.90-0.99" "0.99-" "--pairs" "peak RSS"
planted() {  # name mix count seed
  local dir="$work/$1"
  mkdir -p "$dir"
  if [ ! -s "$dir/USERFILE.DAT" ] || [ "$planter" -nt "$dir/USERFILE.DAT" ]; then
    "$planter" "$2" "$3" "$4" "$dir/USERFILE.DAT" "$dir/truth"
  fi
}
score() {  # name runs
  local name=$1 band bands=""
  (cd "$work/$name" && "$twinsift" --pairs=tsv --all > list.tsv)
  read -r twins listed listed_twins f100 f200 rows1 twins1 stated1 rows2 twins2 stated2 \
    rows3 twins3 stated3 \
    <<<"$(awk -F'\t' -v truth="$work/$name/truth" -f "$scorer" "$work/$name/list.tsv")"
  read -r wall cpu_time peak <<<"$("${pin[@]}" "$runner" "$2" "$work/$name" "$twinsift" --pairs)"
  first100[$name]=$f100
  first200[$name]=$f200
  precision[$name]=$(awk -v a="$listed_twins" -v b="$listed" 'BEGIN { printf "%.1f", 100 * a / b }')
  recall[$name]=$(awk -v a="$listed_twins" -v b="$twins" 'BEGIN { printf "%.1f", 100 * a / b }')
  for band in 1 2 3; do
    local rows_var=rows$band twins_var=twins$band stated_var=stated$band
    band_rows[$name-$band]=${!rows_var}
    band_twins[$name-$band]=${!twins_var}
    band_stated[$name-$band]=${!stated_var}
    bands+=$(awk -v r="${!rows_var}" -v t="${!twins_var}" -v s="${!stated_var}" \
      'BEGIN { printf " %5d %5.1f%% %5.1f%%", r, r ? 100 * t / r : 0, r ? s / r / 100 : 0 }')
  done
  planted_wall[$name]=$(awk -v s="$wall" 'BEGIN { printf "%.2f", s * 1000 }')
  planted_memory[$name]=$peak
  printf '%-14s %5s %6s %5s%% %5s%% %5s %5s%s %6sms %4s KiB\n' "$name" "$twins" \
    "$listed" "${precision[$name]}" "${recall[$name]}" "$f100" "$f200" "$bands" \
    "${planted_wall[$name]}" "$peak"
}
# Rows of band $1, the twins among them and their mean stated probability,
# in percent, pooled over the files named after it.
pooled() {  # band names...
  local band=$1 name rows=0 twins=0 stated=0
  shift
  for name in "$@"; do
    rows=$((rows + band_rows[$name-$band]))
    twins=$((twins + band_twins[$name-$band]))
    stated=$((stated + band_stated[$name-$band]))
  done
  awk -v r="$rows" -v t="$twins" -v s="$stated" \
    'BEGIN { printf "%d %.1f %.1f", r, r ? 100 * t / r : 0, r ? s / r / 100 : 0 }'
}
ten_thousand="plain-a plain-b plain-c disguised-a disguised-b disguised-c"
for spec in "plain-a plain 1" "plain-b plain 2" "plain-c plain 3" "disguised-a disguised 1" \
  "disguised-b disguised 2" "disguised-c disguised 3" "records-a records 1" "records-b records 2"; do
  read -r name mix seed <<<"$spec"
  planted "$name" "$mix" 10000 "$seed"
  score "$name" "$runs"
done
# 65535 users of the disguised kind, the most the list compares.
planted disguised-64k disguised 65535 4
score disguised-64k 3

# The operator's verdicts: a script answers the first 25, 50 and 100
# questions of --review truthfully, from the planted truth, on a fresh copy
# of each file; then the list is scored again.
echo
declare -A reviewed_precision reviewed_recall
# Answers the first $3 questions of a review in $1 from the truth in $2, as
# a script does (the manual's example), then quits; prints how many
# answers were y and how many n.
answer_review() {  # dir truth count
  local same=0 different=0 a b pid
  local -A twin=()
  while read -r a b; do twin["$a $b"]=1; done < "$2"
  coproc REVIEW { cd "$1" && exec "$twinsift" --review 2>/dev/null; }
  pid=$REVIEW_PID
  while IFS=$'\t' read -r a b; do
    case $a$b in *[!0-9]*|'') continue ;; esac
    if [ $((same + different)) -ge "$3" ]; then echo q; break; fi
    if [ -n "${twin["$a $b"]:-}" ]; then
      echo y; same=$((same + 1))
    else
      echo n; different=$((different + 1))
    fi
  done <&"${REVIEW[0]}" >&"${REVIEW[1]}"
  wait "$pid"
  echo "$same $different"
}
printf '%-14s %7s %5s %5s %6s %6s %6s\n' file answers same "not" listed prec. recall
for name in plain-a plain-b disguised-a disguised-b; do
  for answers in 25 50 100; do
    dir="$work/review/$name-$answers"
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$work/$name/USERFILE.DAT" "$dir/"
    read -r same different \
      <<<"$(answer_review "$dir" "$work/$name/truth" "$answers")"
    (cd "$dir" && "$twinsift" --pairs=tsv --all > list.tsv)
    read -r twins listed listed_twins _ \
      <<<"$(awk -F'\t' -v truth="$work/$name/truth" -f "$scorer" "$dir/list.tsv")"
    reviewed_precision[$name-$answers]=$(awk -v a="$listed_twins" -v b="$listed" 'BEGIN { printf "%.1f", 100 * a / b }')
    reviewed_recall[$name-$answers]=$(awk -v a="$listed_twins" -v b="$twins" 'BEGIN { printf "%.1f", 100 * a / b }')
    printf '%-14s %7s %5s %5s %6s %5s%% %5s%%\n' "$name" "$answers" "$same" "$different" "$listed" \
      "${reviewed_precision[$name-$answers]}" "${reviewed_recall[$name-$answers]}"
  done
done

# 65535 users, the most the list compares: a realistic file, and users in
# groups of 200 that share every value (each value just common enough to
# open comparisons: the most pairs any file can make).
planted plain-64k plain 65535 3
worst="$work/shared-64k"
mkdir -p "$worst"
if [ ! -s "$worst/USERFILE.DAT" ] || [ "$generator" -nt "$worst/USERFILE.DAT" ]; then
  "$generator" shared 65535 "$worst/USERFILE.DAT"
fi
# Five groupings into blocks of 200, each user in five of them: the most
# candidates a user can have, bounded by the comparison limit.
fiveway="$work/fiveway-64k"
mkdir -p "$fiveway"
if [ ! -s "$fiveway/USERFILE.DAT" ] || [ "$generator" -nt "$fiveway/USERFILE.DAT" ]; then
  "$generator" fiveway 65535 "$fiveway/USERFILE.DAT"
fi
declare -A large_wall large_memory
for name in plain-64k shared-64k fiveway-64k; do
  read -r wall cpu_time peak <<<"$("${pin[@]}" "$runner" 3 "$work/$name" "$twinsift" --pairs)"
  large_wall[$name]=$(awk -v s="$wall" 'BEGIN { printf "%.0f", s * 1000 }')
  large_memory[$name]=$peak
  printf '%-14s %6s %31s %7sms %5s KiB\n' "$name" 65535 "" "${large_wall[$name]}" "$peak"
done

echo
missed=0
meets() {  # description, value, <= or >=, limit
  if awk -v v="$2" -v op="$3" -v l="$4" 'BEGIN { exit !(op == "<=" ? v <= l : v >= l) }'; then
    printf 'met     %-52s %8s %s %s\n' "$1" "$2" "$3" "$4"
  else
    printf 'MISSED  %-52s %8s %s  %s\n' "$1" "$2" "$([ "$3" = "<=" ] && echo ">" || echo "<")" "$4"
    missed=1
  fi
}
check() { meets "$1" "$2" "<=" "$3"; }
at_least() { meets "$1" "$2" ">=" "$3"; }
check "10000 typical users: twinsift / floor" "${ratio[typical-10k]}" 2.3
check "10000 users sharing every key, texts differ: / floor" "${ratio[alike-10k]}" 1.75
check "10000 identical users: twinsift / floor" "${ratio[same-10k]}" 1.3
check "1000 typical users: twinsift / floor" "${ratio[typical-1k]}" 1.45
check "100 typical users: twinsift / floor" "${ratio[typical-100]}" 1.0
check "1 000 000 records: twinsift / floor" "${ratio[typical-1M]}" 0.35
for name in typical-100 typical-1k typical-10k same-10k alike-10k typical-1M; do
  check "peak resident memory, $name (KiB)" "${memory[$name]}" 2048
done
for name in typical-10k same-10k alike-10k; do
  check "twinsift --pairs, $name (ms)" "${pairs_wall[$name]}" 100
  check "twinsift --pairs peak resident memory, $name (KiB)" "${pairs_memory[$name]}" 16384
done
for name in $ten_thousand records-a records-b; do
  check "twinsift --pairs, $name (ms)" "${planted_wall[$name]}" 100
done
# Calibration: in each band of 20 rows or more, pooled over the six files
# of households, the share of twins within 15, 7 and 3 points of the
# band's mean stated probability.
band_name=("" "0.5 to 0.9" "0.90 to 0.99" "0.99 up")
band_limit=("" 15 7 3)
for band in 1 2 3; do
  read -r rows twins stated <<<"$(pooled "$band" $ten_thousand)"
  [ "$rows" -ge 20 ] || continue
  check "pair list, six files, ${band_name[$band]}: twins $twins%, stated $stated%" \
    "$(awk -v t="$twins" -v s="$stated" 'BEGIN { d = t - s; printf "%.1f", d < 0 ? -d : d }')" \
    "${band_limit[$band]}"
done
for name in plain-a plain-b plain-c; do
  at_least "pair list, $name: twins among the first 100" "${first100[$name]}" 100
  at_least "pair list, $name: listed pairs that are twins (%)" "${precision[$name]}" 97
  at_least "pair list, $name: twins listed (%)" "${recall[$name]}" 97
done
for name in disguised-a disguised-b disguised-c; do
  at_least "pair list, $name: twins among the first 100" "${first100[$name]}" 99
  at_least "pair list, $name: twins among the first 200" "${first200[$name]}" 194
  at_least "pair list, $name: listed pairs that are twins (%)" "${precision[$name]}" 92
  at_least "pair list, $name: twins listed (%)" "${recall[$name]}" 84
done
for name in records-a records-b; do
  at_least "pair list, $name: listed pairs that are twins (%)" "${precision[$name]}" 99
done
for name in disguised-a disguised-b; do
  at_least "after 100 answers, $name: listed pairs that are twins (%)" \
    "${reviewed_precision[$name-100]}" 95
  at_least "after 100 answers, $name: twins listed (%)" "${reviewed_recall[$name-100]}" 86
done
for name in plain-a plain-b; do
  at_least "after 100 answers, $name: listed pairs that are twins (%)" \
    "${reviewed_precision[$name-100]}" "${precision[$name]}"
  at_least "after 100 answers, $name: twins listed (%)" "${reviewed_recall[$name-100]}" \
    "${recall[$name]}"
done
at_least "pair list, disguised-64k: twins among the first 100" "${first100[disguised-64k]}" 99
at_least "pair list, disguised-64k: listed pairs that are twins (%)" "${precision[disguised-64k]}" 90
check "twinsift --pairs, disguised-64k (ms)" "${planted_wall[disguised-64k]}" 1000
for name in plain-64k shared-64k fiveway-64k; do
  check "twinsift --pairs, $name (ms)" "${large_wall[$name]}" 1000
done
# Any file within 12 times a realistic 10000-user list.
for name in plain-64k shared-64k fiveway-64k; do
  check "twinsift --pairs, $name / plain-a" \
    "$(awk -v a="${large_wall[$name]}" -v b="${planted_wall[plain-a]}" 'BEGIN { printf "%.1f", a / b }')" 12
done
# The median peaks, within one step of two 64 KiB fault-around windows.
growth=$((median_memory[typical-1M] - median_memory[typical-10k]))
check "memory growth from 10k to 1M records, median peaks (KiB)" "$growth" 128
if [ "$missed" = 1 ] && [ "${BENCH_STRICT:-0}" = 1 ]; then exit 1; fi
exit 0
