# Scores `twinsift --pairs=tsv` against a planted file's truth.
#
#   awk -F'\t' -v truth=TRUTH -f bench/pair_score.awk LIST.tsv
#
# TRUTH has a line "a b" per pair of records of one person. Prints: the twin
# pairs in the truth, the pairs at or above the threshold, the twins among
# them, the pairs among the first 100 listed and the twins among those.
BEGIN {
  while ((getline line < truth) > 0) {
    split(line, records, " ")
    twin[records[1] " " records[2]] = 1
    twins++
  }
}
NR > 1 {
  pair = $5 " " $6
  if (++listed <= 100) {
    first++
    if (pair in twin) first_twins++
  }
  if ($2 == "above") {
    above++
    if (pair in twin) above_twins++
  }
}
END { printf "%d %d %d %d %d\n", twins, above, above_twins, first, first_twins }
