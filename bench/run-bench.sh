#!/bin/sh
# run-bench.sh BUILD_DIR [--docs]
# Runs the micro-benchmarks (kade_bench), the whole runs (kade_runs) and the
# instruction counts (bench/instruction-counts.sh, under callgrind) of a
# build, prints their summaries, and draws the cost curves with gnuplot into
# BUILD_DIR/bench/. With --docs the measured tables and the plot also replace
# the measured part of docs/performance.md and docs/performance-curves.svg.
# The raw Google Benchmark output is kept in BUILD_DIR/bench/micro.log.
# Exit status 0 whether or not the targets are met (the summaries say which);
# with BENCH_STRICT=1 a missed target makes it 1.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ] || { [ $# -eq 2 ] && [ "$2" != "--docs" ]; }; then
  echo "usage: $0 BUILD_DIR [--docs]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
out=$build/bench
mkdir -p "$out"

missed=0
"$build/bin/kade_bench" --curves="$out/curves.tsv" > "$out/micro.log" 2>&1 || missed=1
sed -n '/^Micro-benchmarks/,$p' "$out/micro.log" | tee "$out/micro-summary.txt"
if grep -q '^failed:' "$out/micro.log"; then
  grep '^failed:' "$out/micro.log" >&2
  exit 1
fi
echo
"$build/bin/kade_runs" | tee "$out/runs-summary.txt" || missed=1

# Instruction counts under callgrind: the batch run by part, the reader
# against inih.
echo
echo "Instruction counts (callgrind):"
"$source/bench/instruction-counts.sh" "$build" | tee "$out/instructions.md"
grep -q 'MISSED' "$out/instructions.md" && missed=1

# What a save costs with its history entry, against its peers.
echo
echo "History costs (bench/history-costs.sh):"
"$source/bench/history-costs.sh" "$build" | tee "$out/history.md"
grep -q 'MISSED' "$out/history.md" && missed=1

# A run on a disk image against the engine's own floor for the same files.
echo
echo "Disk images (bench/image-costs.sh):"
"$source/bench/image-costs.sh" "$build" | tee "$out/image.md"
grep -q 'MISSED' "$out/image.md" && missed=1

# The cost curves as two tables (microseconds) and a plot.
awk -F'\t' '
  /^#/ { next }
  { t[$1 "," $2] = $3 / 1000; if ($1 == "reader") slots[$2] = 1; if ($1 == "editor") sizes[$2] = 1 }
  END {
    print "| slots in use | reader (us) | inih (us) | writer (us) |"
    print "|---:|---:|---:|---:|"
    for (s = 0; s <= 15; s++) if (s in slots)
      printf "| %d | %.2f | %.2f | %.2f |\n", s, t["reader," s], t["inih," s], t["writer," s]
    print ""
    print "| CONFIG.SYS bytes | load, find, replace, save (us) | find and replace in the text (us) |"
    print "|---:|---:|---:|"
    n = 0; for (b in sizes) list[n++] = b + 0
    for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (list[j] < list[i]) { x = list[i]; list[i] = list[j]; list[j] = x }
    for (i = 0; i < n; i++) printf "| %d | %.1f | %.1f |\n", list[i], t["editor," list[i]], t["editor_edit," list[i]]
  }' "$out/curves.tsv" > "$out/curves.md"
echo
echo "Cost curves, quickest of 9 repetitions (also in $out/curves.md):"
cat "$out/curves.md"

if command -v gnuplot > /dev/null; then
  gnuplot -e "data='$out/curves.tsv'; output='$out/cost-curves.svg'" "$source/bench/cost-curves.gp"
  echo
  echo "Plot: $out/cost-curves.svg"
else
  echo "gnuplot is missing: no plot" >&2
fi

if [ $# -eq 2 ]; then
  doc=$source/docs/performance.md
  cp "$out/cost-curves.svg" "$source/docs/performance-curves.svg"
  {
    echo '<!-- measured: begin (bench/run-bench.sh --docs writes this part) -->'
    echo
    type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
    echo "Measured on $(date -u +%Y-%m-%d), $(nproc) cores ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)), $type build, by \`make bench BENCH_DOCS=1\`."
    echo
    echo '```'
    cat "$out/micro-summary.txt"
    echo
    cat "$out/runs-summary.txt"
    echo '```'
    echo
    echo 'Instruction counts (callgrind, `bench/instruction-counts.sh`):'
    echo
    cat "$out/instructions.md"
    echo
    echo 'What a save costs with its history entry (`bench/history-costs.sh`):'
    echo
    cat "$out/history.md"
    echo
    echo 'A run on a disk image against the engine'"'"'s floor (`bench/image-costs.sh`):'
    echo
    cat "$out/image.md"
    echo
    echo 'The cost curves, quickest of 9 repetitions of each point:'
    echo
    cat "$out/curves.md"
    echo
    echo '![Cost curves](performance-curves.svg)'
    echo
    echo '<!-- measured: end -->'
  } > "$out/measured.md"
  awk -v measured="$out/measured.md" '
    /<!-- measured: begin/ { while ((getline line < measured) > 0) print line; skip = 1; next }
    /<!-- measured: end -->/ { skip = 0; next }
    !skip { print }' "$doc" > "$out/performance.md"
  cp "$out/performance.md" "$doc"
  echo "Updated $doc and docs/performance-curves.svg"
fi

if [ "${BENCH_STRICT:-0}" = 1 ] && [ $missed -ne 0 ]; then exit 1; fi
exit 0
