# Scores `twinsift --pairs=tsv` against a planted file's truth.
#
#   awk -F'\t' -v truth=TRUTH -f bench/pair_score.awk LIST.tsv
#
# TRUTH has a line "a b" per pair of records of one person. The listed pairs
# are every row of the list (above the threshold and implied), in its order.
# Prints: the twin pairs in the truth, the listed pairs, the twins among
# them, the twins among the first 100 and the first 200 listed, and the
# pairs listed with a probability from 0.90 to 0.99 and from 0.99 up, each
# with the twins among them.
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
  listed++
  listed_twins += is_twin
  if (listed <= 100) first100 += is_twin
  if (listed <= 200) first200 += is_twin
  p = $column["probability"] + 0
  if (p >= 0.99) { high++; high_twins += is_twin }
  else if (p >= 0.90) { band++; band_twins += is_twin }
}
END {
  printf "%d %d %d %d %d %d %d %d %d\n", twins, listed, listed_twins, first100, first200,
    band, band_twins, high, high_twins
}
