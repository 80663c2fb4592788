#!/bin/sh
# history-costs.sh BUILD_DIR
# What a save costs with its history entry, measured side by side in one run
# and printed as markdown tables with the goals beside them:
#  1. instructions (callgrind), flushes (strace -c: fsync and fdatasync) and
#     peak memory (GNU time) of a first save, a save that writes one entry, a
#     save that changes nothing, kade history, kade undo and --json;
#  2. paired wall times in rotating order: a first save on a fresh copy of
#     machines/sample-tcpip against a durable copy of the files it writes
#     (cp, then sync FILE...) and against netplan's generator on the like
#     job (one interface, its address, route and name server, into a fresh
#     root); a one-entry save against a durable copy of its one file;
#  3. the history curve: the save after 1, 10, 100 and 1,000 saves, with the
#     history kept whole (history-limit 1000) and with the bound of 100;
#     then sixteen saves more on each, every one measured: one of them folds
#     the fifteen packs before it into its own, so their mean is the cost
#     with the folding spread over its round, their worst the fold.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
kade=$build/bin/kade
pairs=${HISTORY_PAIRS:-15}
for tool in valgrind strace; do
  command -v $tool > /dev/null || { echo "$tool is missing: no history costs" >&2; exit 0; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() {  # fresh NAME SAMPLE: a new copy of a sample machine with its resources
  rm -rf "${work:?}/$1"
  cp -R "$source/machines/$2" "$work/$1"
  "$source/resources/install-resources.sh" "$work/$1/C/KADE" "$build" > /dev/null
}
script_for() {  # script_for ADDRESS: the typical run with another address
  sed "s/10\.1\.1\.5/$1/" "$source/scripts/typical-run.script" > "$work/typical-$1.script"
  echo "$work/typical-$1.script"
}
instructions() {  # instructions COMMAND...: callgrind's total
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" > /dev/null 2> "$work/cg.log" || true
  sed -n 's/.*Collected : //p' "$work/cg.log"
}
flushes() {  # flushes COMMAND...: fsync and fdatasync calls
  strace -f -c -o "$work/strace.txt" -e trace=fsync,fdatasync "$@" > /dev/null 2>&1 || true
  awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }' "$work/strace.txt"
}
peak() {  # peak PREPARE COMMAND...: peak resident memory in KiB, the median of 5 runs,
          # each on a machine PREPARE made (it moves by 0.1 to 0.3 MiB from run to run)
  if ! command -v /usr/bin/time > /dev/null; then
    echo 0
    return
  fi
  prepare=$1
  shift
  for _ in 1 2 3 4 5; do
    $prepare
    /usr/bin/time -f %M -o "$work/time.txt" "$@" > /dev/null 2>&1 || true
    cat "$work/time.txt"
  done | sort -n | sed -n 3p
}
now() { date +%s%N; }
verdict() { awk -v v="$1" -v goal="$2" 'BEGIN { print (v <= goal) ? "met" : "MISSED" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
mega() { awk -v n="$1" 'BEGIN { printf "%.2f M", n / 1e6 }'; }

# Each figure on a machine prepared the same way for each tool.
first_save() { fresh first sample-tcpip; }
one_entry() {  # the sample after a first save: the next save changes one file
  fresh one sample
  "$kade" configure "$work/one" --script "$(script_for 10.1.1.5)" > /dev/null 2>&1
}
no_change() { fresh same sample-tcpip; "$kade" configure "$work/same" --mode batch > /dev/null 2>&1; }

first_save; i_first=$(instructions "$kade" configure "$work/first" --mode batch)
first_save; f_first=$(flushes "$kade" configure "$work/first" --mode batch)
m_first=$(peak first_save "$kade" configure "$work/first" --mode batch)
one_entry; i_one=$(instructions "$kade" configure "$work/one" --script "$(script_for 10.1.1.6)")
one_entry; f_one=$(flushes "$kade" configure "$work/one" --script "$(script_for 10.1.1.6)")
m_one=$(peak one_entry "$kade" configure "$work/one" --script "$(script_for 10.1.1.6)")
one_entry; i_one_json=$(instructions "$kade" configure "$work/one" --script "$(script_for 10.1.1.6)" --json)
no_change; i_same=$(instructions "$kade" configure "$work/same" --mode batch)
f_same=$(flushes "$kade" configure "$work/same" --mode batch)
i_same_json=$(instructions "$kade" configure "$work/same" --mode batch --json)
fresh same2 sample; "$kade" configure "$work/same2" --script "$(script_for 10.1.1.5)" > /dev/null 2>&1
i_same_sample=$(instructions "$kade" configure "$work/same2" --script "$(script_for 10.1.1.5)")
# The full-table machine of kade_runs (every table's 15 slots in use), when
# the benchmarks are built: its batch run saved once, then again.
i_same_full=""
if [ -x "$build/bin/kade_runs" ]; then
  "$build/bin/kade_runs" --machine "$work/full"
  "$source/resources/install-resources.sh" "$work/full/machine/C/KADE" "$build" > /dev/null
  "$kade" configure "$work/full/machine" --mode batch --script "$work/full/close-hub.script" > /dev/null 2>&1
  i_same_full=$(instructions "$kade" configure "$work/full/machine" --mode batch --script "$work/full/close-hub.script")
fi
one_entry; "$kade" configure "$work/one" --script "$(script_for 10.1.1.6)" > /dev/null 2>&1
i_history=$(instructions "$kade" history "$work/one")
i_patch=$(instructions "$kade" history "$work/one" --patch)
cp -R "$work/one" "$work/undo"
i_undo=$(instructions "$kade" undo "$work/undo")
f_undo=$(flushes "$kade" undo "$work/one")

json_first=$((i_one_json - i_one))
json_same=$((i_same_json - i_same))
echo "| run (instructions by callgrind, flushes by strace) | instructions | goal | flushes | peak memory | goal | result |"
echo "|---|---:|---:|---:|---:|---:|---|"
row() {  # row NAME INSTRUCTIONS GOAL FLUSHES PEAK_KIB
  r=$(verdict "$2" "$3")
  if [ "$5" != "-" ]; then
    [ "$(verdict "$5" 6144)" = met ] || r=MISSED
    printf "| %s | %s | <= %s | %s | %s | <= 6 MiB | %s |\n" "$1" "$(mega "$2")" "$(mega "$3")" "$4" "$(mib "$5")" "$r"
  else
    printf "| %s | %s | <= %s | %s | - | - | %s |\n" "$1" "$(mega "$2")" "$(mega "$3")" "$4" "$r"
  fi
}
row "first save of sample-tcpip (batch), its two entries included" "$i_first" 6000000 "$f_first" "$m_first"
row "a save that writes one entry (sample, one address changed)" "$i_one" 6000000 "$f_one" "$m_one"
row "a save that changes nothing (sample-tcpip, batch)" "$i_same" 4500000 "$f_same" -
row "a save that changes nothing (sample, typical run)" "$i_same_sample" 4500000 - -
[ -z "$i_same_full" ] || row "a save that changes nothing (the full-table machine, batch)" "$i_same_full" 4500000 - -
row "kade history (3 entries)" "$i_history" 3000000 0 -
row "kade history --patch (3 entries)" "$i_patch" 3000000 0 -
row "kade undo of the newest entry" "$i_undo" 8000000 "$f_undo" -
row "--json added to the one-entry save" "$json_first" 500000 - -
row "--json added to the save that changes nothing" "$json_same" 500000 - -

# Paired wall times. The files a first save writes, copied and flushed.
first_save
touch "$work/stamp"
sleep 0.02
"$kade" configure "$work/first" --mode batch > /dev/null 2>&1
written=""
for file in $(cd "$work/first" && find C -type f -newer "$work/stamp" | sort); do
  written="$written $file"
done
# What the durable copy copies: the files as the save wrote them, kept aside.
rm -rf "$work/written"
mkdir "$work/written"
# shellcheck disable=SC2086
( cd "$work/first" && cp --parents $written "$work/written" )
copy_from=$work/written
durable() {  # durable FILES...: cp --parents into a fresh folder, then sync of each
  rm -rf "$work/durable"
  mkdir "$work/durable"
  ( cd "$copy_from" && cp --parents "$@" "$work/durable" )
  list=""
  for file in "$@"; do list="$list $work/durable/$file"; done
  # shellcheck disable=SC2086
  sync $list
}
mkdir -p "$work/netplan-src/etc/netplan"
cat > "$work/netplan-src/etc/netplan/01-lan.yaml" <<'EOF'
network:
  version: 2
  renderer: networkd
  ethernets:
    lan0:
      addresses: [10.1.1.5/24]
      routes: [{to: default, via: 10.1.1.1}]
      nameservers: {addresses: [10.1.1.2], search: [example.com]}
EOF
chmod 600 "$work/netplan-src/etc/netplan/01-lan.yaml"
netplan_run() {
  rm -rf "$work/netplan-root"
  cp -R "$work/netplan-src" "$work/netplan-root"
  netplan generate --root-dir "$work/netplan-root" > /dev/null 2>&1
}
have_netplan=no
command -v netplan > /dev/null && netplan_run && [ -n "$(find "$work/netplan-root/run" -type f 2>/dev/null)" ] &&
  have_netplan=yes
: > "$work/pairs.txt"
round=0
while [ $round -lt $((pairs + 2)) ]; do
  first_save  # a fresh machine for each first save, its copy outside the timing
  for k in 0 1 2; do
    case $(( (round + k) % 3 )) in
      0) t0=$(now); "$kade" configure "$work/first" --mode batch > /dev/null 2>&1; t_kade=$(( $(now) - t0 )) ;;
      1)
        t0=$(now)
        # shellcheck disable=SC2086
        durable $written
        t_copy=$(( $(now) - t0 )) ;;
      2) t0=$(now); if [ $have_netplan = yes ]; then netplan_run; fi; t_netplan=$(( $(now) - t0 )) ;;
    esac
  done
  [ $round -ge 2 ] && echo "$t_kade $t_copy $t_netplan" >> "$work/pairs.txt"
  round=$((round + 1))
done
# One-entry saves against a durable copy of the one file they write.
one_entry
copy_from=$work/one
: > "$work/pairs-one.txt"
round=0
address=6
while [ $round -lt $((pairs + 2)) ]; do
  script=$(script_for "10.1.1.$address")
  address=$((address == 6 ? 5 : 6))
  for k in 0 1; do
    case $(( (round + k) % 2 )) in
      0) t0=$(now); "$kade" configure "$work/one" --script "$script" > /dev/null 2>&1; t_kade=$(( $(now) - t0 )) ;;
      1) t0=$(now); durable C/VORN/BIN/QELCONFG.INI; t_copy=$(( $(now) - t0 )) ;;
    esac
  done
  [ $round -ge 2 ] && echo "$t_kade $t_copy" >> "$work/pairs-one.txt"
  round=$((round + 1))
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
r_copy=$(awk '{ print $1 / $2 }' "$work/pairs.txt" | median)
ms_kade=$(awk '{ print $1 / 1e6 }' "$work/pairs.txt" | median)
ms_copy=$(awk '{ print $2 / 1e6 }' "$work/pairs.txt" | median)
r_one=$(awk '{ print $1 / $2 }' "$work/pairs-one.txt" | median)
ms_one=$(awk '{ print $1 / 1e6 }' "$work/pairs-one.txt" | median)
ms_one_copy=$(awk '{ print $2 / 1e6 }' "$work/pairs-one.txt" | median)
echo
echo "| paired wall times ($pairs rounds in rotating order, median) | kade | peer | ratio | goal | result |"
echo "|---|---:|---:|---:|---:|---|"
printf "| first save (sample-tcpip, batch) against a durable copy of its %s files | %.1f ms | %.1f ms | %.2f | <= 2.00 | %s |\n" \
  "$(echo "$written" | wc -w)" "$ms_kade" "$ms_copy" "$r_copy" "$(verdict "$r_copy" 2)"
if [ $have_netplan = yes ]; then
  r_netplan=$(awk '{ print $1 / $3 }' "$work/pairs.txt" | median)
  ms_netplan=$(awk '{ print $3 / 1e6 }' "$work/pairs.txt" | median)
  printf "| first save against netplan's generator on the like job (fresh root each time) | %.1f ms | %.1f ms | %.2f | <= 1.00 | %s |\n" \
    "$ms_kade" "$ms_netplan" "$r_netplan" "$(verdict "$r_netplan" 1)"
else
  echo "| first save against netplan's generator | - | netplan.io is not installed | - | <= 1.00 | - |"
fi
printf "| a one-entry save against a durable copy of its one file | %.1f ms | %.1f ms | %.2f | <= 1.50 | %s |\n" \
  "$ms_one" "$ms_one_copy" "$r_one" "$(verdict "$r_one" 1.5)"

# The curve: saves alternate two addresses, so that each writes one entry.
curve() {  # curve NAME LIMIT: the save after n saves, n = 1, 10, 100, 1000
  fresh "$1" sample
  sed -i "s/^\[drives\]/history-limit = $2\n[drives]/" "$work/$1/machine.toml"
  grep -q "^history-limit = $2" "$work/$1/machine.toml" || echo "history-limit = $2" >> "$work/$1/machine.toml"
  a=$(script_for 10.1.1.5)
  b=$(script_for 10.1.1.6)
  n=0
  for point in 1 10 100 1000; do
    while [ $n -lt $point ]; do
      if [ $((n % 2)) -eq 0 ]; then s=$a; else s=$b; fi
      "$kade" configure "$work/$1" --script "$s" > /dev/null 2> "$work/curve-err.txt" ||
        { echo "save $n of the curve failed: $(cat "$work/curve-err.txt")" >&2; return 1; }
      n=$((n + 1))
    done
    if [ $((n % 2)) -eq 0 ]; then s=$a; else s=$b; fi
    cp -R "$work/$1" "$work/$1-probe"
    i=$(instructions "$kade" configure "$work/$1-probe" --script "$s")
    rm -rf "$work/$1-probe"; cp -R "$work/$1" "$work/$1-probe"
    f=$(flushes "$kade" configure "$work/$1-probe" --script "$s")
    rm -rf "$work/$1-probe"; cp -R "$work/$1" "$work/$1-probe"
    t0=$(now); "$kade" configure "$work/$1-probe" --script "$s" > /dev/null 2>&1 || true; t=$(( $(now) - t0 ))
    rm -rf "$work/$1-probe"
    echo "$2 $point $i $f $t"
  done
}
curve kept 1000 > "$work/curve.txt"
curve bound 100 >> "$work/curve.txt"
# Sixteen saves more after the curve, each of an address of its own (so that
# what a fold copies is not shared with other saves, as a history of real
# changes would be): sixteen unmeasured first, so that the packs a fold
# takes are such saves' too, then sixteen each measured.
round16() {  # round16 NAME LIMIT: "LIMIT INSTRUCTIONS FLUSHES" for 16 saves
  k=0
  while [ $k -lt 32 ]; do
    s=$(script_for "10.1.3.$((k + 2))")
    if [ $k -lt 16 ]; then
      "$kade" configure "$work/$1" --script "$s" > /dev/null 2>&1
    else
      rm -rf "$work/$1-probe"; cp -R "$work/$1" "$work/$1-probe"
      i=$(instructions "$kade" configure "$work/$1-probe" --script "$s")
      f=$(flushes "$kade" configure "$work/$1" --script "$s")
      echo "$2 $i $f"
    fi
    k=$((k + 1))
  done
  rm -rf "$work/$1-probe"
}
round16 kept 1000 > "$work/round.txt"
round16 bound 100 >> "$work/round.txt"
echo
echo "| the save after n saves (one entry each) | history-limit | instructions | flushes | wall |"
echo "|---:|---:|---:|---:|---:|"
awk '{ printf "| %d | %d | %.2f M | %d | %.1f ms |\n", $2, $1, $3 / 1e6, $4, $5 / 1e6 }' "$work/curve.txt"
echo
echo "| saves, each of an address of its own (one of every 16 folds) | history-limit | mean instructions | worst | worst against the 10th | flushes, most |"
echo "|---:|---:|---:|---:|---:|---:|"
awk 'NR == FNR { if ($2 == 10) i10[$1] = $3; next }
  { n[$1]++; sum[$1] += $2; if ($2 > worst[$1]) worst[$1] = $2; if ($3 > most[$1]) most[$1] = $3 }
  END {
    for (limit in n)
      printf "| 1,017 to 1,032 | %d | %.2f M | %.2f M | %.2fx | %d |\n", limit, sum[limit] / n[limit] / 1e6, worst[limit] / 1e6,
        worst[limit] / i10[limit], most[limit]
  }' "$work/curve.txt" "$work/round.txt"
awk '
  $2 == 10 { i10[$1] = $3; f10[$1] = $4 }
  $2 == 1000 { i1000[$1] = $3; f1000[$1] = $4 }
  END {
    for (limit in i10) {
      ri = i1000[limit] / i10[limit]; rf = f1000[limit] / f10[limit]
      printf "\nThe 1,000th save against the 10th (history-limit %d): instructions %.2fx, flushes %.2fx (goal <= 1.10 each): %s\n",
        limit, ri, rf, (ri <= 1.1 && rf <= 1.1) ? "met" : "MISSED"
    }
  }' "$work/curve.txt"
