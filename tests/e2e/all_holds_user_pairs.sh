#!/bin/sh
# Every pair that `twinsift --user=N` shows at or above the weakest pair
# below the threshold that `twinsift --all` lists is among those --all
# lists, for every 20th user of the file in the current directory.
#
#   all_holds_user_pairs.sh TWINSIFT
set -eu
twinsift=$1
"$twinsift" --pairs=tsv --all > all.tsv
weakest=$(awk -F'\t' 'NR > 1 && $2 == "below" && (w == "" || $4 + 0 < w) { w = $4 + 0 } END { print w }' all.tsv)
[ -n "$weakest" ] || { echo "no pair below the threshold"; exit 1; }
users=$(awk -F'\t' 'NR > 1 { print $6; print $7 }' all.tsv | sort -un | awk 'NR % 20 == 1')
checked=0
for user in $users; do
  "$twinsift" --pairs=tsv --user="$user" > user.tsv
  missing=$(awk -F'\t' -v weakest="$weakest" '
    FNR == NR { if (FNR > 1) listed[$6 " " $7] = 1; next }
    FNR > 1 && $4 + 0 >= weakest && !(($6 " " $7) in listed) { print $6 " " $7 " " $4 }' all.tsv user.tsv)
  if [ -n "$missing" ]; then
    echo "--user=$user shows pairs at or above $weakest bits that --all leaves out:"
    echo "$missing"
    exit 1
  fi
  checked=$((checked + 1))
done
echo "$checked users' pairs are all in --all"
