#!/usr/bin/env bash
# Runs every fuzz target of a KADE_FUZZ build for a set time each, starting
# from the seed corpus in the repository (copied, so the repository is never
# written) with the target's dictionary, and prints one line per target with
# its executions. Exits 1 when any target found a crash; its input is then
# in BUILD/fuzz-work/TARGET/artifacts, to become a file of
# fuzz/regressions/TARGET before the fault is fixed.
#
#   fuzz/run-fuzzers.sh BUILD SECONDS [TARGET...]
set -uo pipefail
build=${1:?build folder}
seconds=${2:?seconds per target}
shift 2
here=$(cd "$(dirname "$0")" && pwd)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/bin/fuzz_*; do targets+=("$(basename "$program" | sed 's/^fuzz_//')"); done
fi

summary="$build/fuzz-summary.txt"
: > "$summary"
failed=0
for target in "${targets[@]}"; do
  work="$build/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -n "$here/corpus/$target/"* "$work/corpus/" 2>/dev/null || true
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/artifacts/")
  [ -f "$here/dict/$target.dict" ] && options+=(-dict="$here/dict/$target.dict")
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
    "$build/bin/fuzz_$target" "${options[@]}" "$work/corpus" > "$work/log.txt" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)
  if [ $status -eq 0 ]; then result="no crash"; else result="CRASH (see $work/log.txt)"; failed=1; fi
  printf '%-22s %12s executions in %ss: %s\n' "$target" "${runs:-?}" "$seconds" "$result" | tee -a "$summary"
done
exit $failed
