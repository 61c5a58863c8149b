# Scores `twinsift --pairs=tsv --all` against a planted file's truth.
#
#   awk -F'\t' -v truth=TRUTH -f bench/pair_score.awk LIST.tsv
#
# TRUTH has a line "a b" per pair of records of one person. The listed pairs
# are every row of the list without --all (above the threshold, implied and
# confirmed), in its order; the rows below the threshold count only in the
# lowest band. Prints: the twin pairs in the truth, the listed pairs, the
# twins among them, the twins among the first 100 and the first 200 listed;
# then for each band of stated probability, from 0.5 to 0.9 (with the rows
# below), from 0.90 to 0.99 and from 0.99 up, its rows, the twins among them
# and the sum of their stated probabilities, in ten-thousandths.
BEGIN {
  while ((getline line < truth) > 0) {
    split(line, records, " ")
    twin[records[1] " " records[2]] = 1
    twins++
  }
}
NR == 1 {
  for (n = 1; n <= NF; n++) column[$n] = n
  next
}
{
  pair = $column["record_1"] " " $column["record_2"]
  is_twin = pair in twin
  p = $column["probability"] + 0
  band = p >= 0.99 ? 3 : p >= 0.90 ? 2 : p >= 0.5 ? 1 : 0
  if (band > 0) {
    rows[band]++
    band_twins[band] += is_twin
    stated[band] += int(p * 10000 + 0.5)
  }
  if ($column["status"] == "below") next
  listed++
  listed_twins += is_twin
  if (listed <= 100) first100 += is_twin
  if (listed <= 200) first200 += is_twin
}
END {
  printf "%d %d %d %d %d", twins, listed, listed_twins, first100, first200
  for (band = 1; band <= 3; band++)
    printf " %d %d %d", rows[band], band_twins[band], stated[band]
  printf "\n"
}
